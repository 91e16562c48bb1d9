#include "dbaccess/pauoms.hpp"

#include <algorithm>

#include "dbaccess/open2.hpp"
#include "dbaccess/padata.hpp"
#include "platform/export.hpp"
#include "runtime/chstor.hpp"
#include "runtime/dmconv.hpp"

namespace tvx {

namespace {

constexpr int kPartLen = 15;  // each name of a two-part label is cut to this

constexpr int kRatioNumerator = 24;    // -1: unit of class 24 over ...
constexpr int kRatioDenominator = 17;  // ... the unit of class 17
constexpr int kReciprocal = 8;         // -2: one over the unit of class 8

Str part(const FChar<dmtab::kNameLen>& name) { return name.view().substr(0, kPartLen); }

}  // namespace

FChar<kUomLabelLen> PAUOMS(INTEGER idim, INTEGER iset, INTEGER& ierr) {
  FChar<kUomLabelLen> label;
  ierr = 0;
  if (idim == 0 || !(dmtab::is_set(iset) || dmtab::is_code(iset))) {
    ierr = kUomFailed;
    return label;
  }
  if (idim == -1) {
    const auto n1 = DMNAME(kRatioNumerator, iset, 0);
    const auto n2 = DMNAME(kRatioDenominator, iset, 0);
    fmove(fsub(label.txt(), 1, 15), part(n1));
    fmove(fsub(label.txt(), 16, 18), " / ");
    fmove(fsub(label.txt(), 20, kUomLabelLen), part(n2));
    CHPACK(label.txt());
  } else if (idim == -2) {
    const auto n = DMNAME(kReciprocal, iset, 0);
    fmove(fsub(label.txt(), 1, 15), "1/");
    fmove(fsub(label.txt(), 16, kUomLabelLen), part(n));
    CHPACK(label.txt());
  } else if (idim > 0 && idim % 1000 >= 1 && idim % 1000 <= dmtab::kClasses) {
    label.assign(DMNAME(idim % 1000, iset, idim / 1000).view());
  }
  // A class outside the tables, or a unit the tables do not name (no
  // database read yet), has no label.
  if (fblank(label.view())) ierr = 1;
  return label;
}

void PAUOMSUB(Txt label, INTEGER idim, INTEGER iset, INTEGER& ierr) {
  fmove(label, PAUOMS(idim, iset, ierr).view());
}

void pa_uom_label(const int* idim, const int* iset, int* ierr, char* label, int label_len) {
  if (ierr == nullptr) return;
  if (idim == nullptr || iset == nullptr) {
    *ierr = kUomFailed;
    return;
  }
  const auto text = PAUOMS(*idim, *iset, *ierr);
  if (label == nullptr || label_len <= 0) return;
  const int n = std::min(label_len, kUomLabelLen);
  std::copy_n(text.c.data(), n, label);
}

}  // namespace tvx

TVX_EXPORT void PAUOM1(const int* idim, const int* iset, int* ierr, char* label, int label_len) {
  if (ierr == nullptr) return;
  if (tvx::pa_take_close_failure()) {
    *ierr = tvx::pa::kCloseFailed;
    return;
  }
  if (!tvx::t8_database_open() || label_len < 0) {
    *ierr = tvx::kUomFailed;
    return;
  }
  const tvx::ExportEnd end = tvx::export_call([&] { tvx::pa_uom_label(idim, iset, ierr, label, label_len); });
  if (end != tvx::ExportEnd::kDone) *ierr = end == tvx::ExportEnd::kQuestion ? tvx::kUomFailed : tvx::kUomUnusable;
}
