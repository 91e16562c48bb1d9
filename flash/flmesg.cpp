#include "flash/flmesg.hpp"

#include "platform/funit.hpp"
#include "runtime/chstor.hpp"
#include "runtime/erabrt.hpp"

namespace tvx {

namespace {
constexpr int kHookCode = 0;  // code handed to the run-history hook
}  // namespace

void FLMESG(INTEGER ireq, INTEGER iprint, INTEGER iout, Str text) {
  if (iprint <= 0 && iprint < ireq) return;
  FChar<kMsgTextLen> line(text);
  CHPACK(line.txt());
  const INTEGER len = ICHLEN(line);
  if (iprint > 0) funit_write(iout, Str(line.c.data(), static_cast<std::size_t>(len)));
  if (iprint >= ireq) OTHIST(&kHookCode, line.c.data(), len);
}

}  // namespace tvx
