// Rigorous column reader: the classes "Colu", "Llex" and "Side" (a column,
// unit type 120001, or a side stripper, 120002), answered alike.
//
// PACOLU binds the whole unit record, LDCOL8 extracts the configuration into
// the work block g_col8 and the keyword table answers: tray counts, feeds,
// draws, decanters, pump-arounds, heaters with their duties, condenser and
// reboiler, key components and heat losses. Any other keyword is a tray
// profile: PALLE1 for an extractor (mapped algorithm type 4), PACOL1
// otherwise.
//
// Record layout (record word d holds the offset of an array; integer j is
// record word offset + j, real j record words offset + 2j - 1 and
// offset + 2j): the column section at word 491, feed codes at 368, decanter
// trays at 495, heater codes at 497, pump-around codes at 539 and 540,
// decanter rates at 856, heater duties at 858, tray profiles at 859..864,
// extractor liquid rates at 880 and 881, pump-around rates at 961, heat
// losses at 970. Draw codes are the product list (system sector 12).
#pragma once
#include <array>

#include "datamgr/colitr.hpp"
#include "dbaccess/padata.hpp"
#include "dbaccess/pakeys.hpp"
#include "platform/ftypes.hpp"

namespace tvx {

// The configuration work block LDCOL8 fills. Counts are the stored ones
// (undefined as 0); the arrays hold at most the work limits.
struct Col8Work {
  INTEGER trays = 0, feeds = 0, draws = 0, decants = 0, pumparounds = 0, heaters = 0;
  INTEGER algorithm = 0, feed_separate = 0, condenser = 0, reboiler = 0, reboiler2 = 0;
  INTEGER light_keys = 0, heavy_keys = 0, heat_loss_flag = 0;
  INTEGER nfeed = 0, ndraw = 0, ndecant = 0, npa = 0, nheater = 0;  // entries extracted
  std::array<INTEGER, col8::kMaxFeeds> feed_tray{};
  std::array<INTEGER, col8::kMaxDraws> draw_tray{}, draw_phase{};
  std::array<INTEGER, col8::kMaxDecants> decant_tray{};
  std::array<REAL, col8::kMaxDecants> decant_rate{};
  std::array<INTEGER, col8::kMaxHeaters> heater_tray{};
  std::array<REAL, col8::kMaxHeaters> heater_duty{};  // x1000
  std::array<INTEGER, col8::kMaxPumpArounds> pa_from{}, pa_to{}, pa_phase{};
  std::array<REAL, col8::kMaxPumpArounds> pa_rate{};
  bool clamped = false;  // a count was cut to a work limit or was negative
};
extern Col8Work g_col8;

// Fills g_col8 from the record bound at position 3.
void LDCOL8();

// The mapped algorithm type (1..6) of a stored algorithm code.
INTEGER col_algorithm_type(INTEGER code);

PaReader PACOLU;
void PACOLU_keys(std::vector<PaKeyDoc>& out);

// Tray profiles of a column and of an extractor, on the record bound by
// PACOLU; the arguments are the reader's. PACOL1 hands any other keyword to
// the tray readers (pacol2.hpp).
void PACOL1(Str attr, INTEGER unit, INTEGER trays, PaReals rval, INTEGER& lcval, INTEGER& nval,
            INTEGER& itype, INTEGER iuom, INTEGER& idim, INTEGER& ierr);
void PALLE1(Str attr, INTEGER trays, PaReals rval, INTEGER& lcval, INTEGER& nval, INTEGER& itype,
            INTEGER iuom, INTEGER& idim, INTEGER& ierr);

}  // namespace tvx
