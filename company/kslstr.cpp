#include "company/kslstr.hpp"

#include <cstdio>

#include "company/kslvpr.hpp"
#include "company/mshex1.hpp"
#include "datamgr/finame.hpp"
#include "datamgr/open2.hpp"
#include "runtime/errreg.hpp"

namespace tvx {

RestartNames g_restart_names;

namespace {

constexpr INTEGER kMsgRestartWarning = 1030001254;
constexpr INTEGER kMsgRestartNote = 1030001255;
constexpr int kActionLen = 6;
constexpr Str kRestartItem = "RESTART FILE";

Str trimmed(Str s) {
  const auto e = s.find_last_not_of(' ');
  return e == Str::npos ? Str() : s.substr(0, e + 1);
}

void register_restart(Str action, INTEGER level, Str text) {
  msg_name(1, action);
  msg_name(2, kRestartItem);
  msg_int(1, level);
  msg_text(text.substr(0, std::min<std::size_t>(text.size(), kCedarMsgTextLen)));
  ERRREG(level <= 1 ? kMsgRestartNote : kMsgRestartWarning);
}

void restart(Str action, INTEGER iset) {
  FChar<kRestartNameLen> name;
  if (!restart_file_name(iset, name)) {
    register_restart(action, 2, "FILE NAME LONGER THAN 200 CHARACTERS: NOT SAVED OR READ");
    return;
  }
  FChar<kActionLen> act(action);
  g_pkg_shl.SPPRSF(act.txt().data(), kActionLen, name.txt().data(), kRestartNameLen,
                   &g_cedar_pkg.word);
  cedar_warning_loop(action, [&](INTEGER level, Str text) { register_restart(action, level, text); });
}

}  // namespace

bool restart_file_name(INTEGER iset, FChar<kRestartNameLen>& name) {
  name.blank();
  FChar<kFiNameLen> ddir, dstem, dext;
  INTEGER ierr = 0;
  FIPARS(trimmed(g_t8names.database.view()), ddir.txt(), dstem.txt(), dext.txt(), ierr);
  const Str bdir = trimmed(g_restart_names.dir.view().substr(0, kRestartNameLen));
  const Str bstem = trimmed(g_restart_names.stem.view());
  const Str dir = bdir.empty() ? trimmed(ddir.view()) : bdir;
  const Str stem = bstem.empty() ? trimmed(dstem.view()) : bstem;
  char ext[16];
  std::snprintf(ext, sizeof ext, "s%02d", static_cast<int>(iset));
  // Built in room for more than the package takes, so a longer name is seen
  // rather than cut into the name of another file.
  FChar<2 * kFiNameLen> full;
  FINAME(full.txt(), "", dir, stem, "", ext, false, ierr);
  const Str f = trimmed(full.view());
  if (ierr != 0 || f.empty() || f.size() > kRestartNameLen) return false;
  name.assign(f);
  return true;
}

void KSLSTR(INTEGER iset) { restart("WRITE ", iset); }
void KSLRST(INTEGER iset) { restart("READ  ", iset); }

}  // namespace tvx
