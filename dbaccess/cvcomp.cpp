#include "dbaccess/cvcomp.hpp"

#include "datamgr/srset.hpp"

namespace tvx {

void CVCOMP(INTEGER stream, REAL& cv) {
  cv = kUndefReal;
  if (ISRSTA(stream) >= sr::kNormal) SRSET(stream, kSrWritable);
}

void RVPTVP(REAL& rvp, REAL& tvp, INTEGER) {
  rvp = kUndefReal;
  tvp = kUndefReal;
}

}  // namespace tvx
