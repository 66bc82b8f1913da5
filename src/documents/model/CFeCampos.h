// The fields of the CF-e groups and of its cancellation, declared once for their writers and
// readers (TCFeW/TCFeR, TCFeCancW/TCFeCancR). Layout versions are numbers (0.09 is 0.09); what a
// group decides in code (the application's form, the adjusted street number, lists) stays there.
#pragma once

#include "documents/model/CFe.h"
#include "documents/model/CFeCanc.h"
#include "documents/dfe/CamposXML.h"

namespace docfiscal {

const dfe::TCamposXML<cfe::TenderEmit> &CamposCFeEnderEmit();
const dfe::TCamposXML<cfe::TDest> &CamposCFeDest(); // after the buyer's document
const dfe::TCamposXML<cfe::TEntrega> &CamposCFeEntrega();
const dfe::TCamposXML<cfe::TICMSTot> &CamposCFeICMSTot();
const dfe::TCamposXML<cfe::TISSQNtot> &CamposCFeISSQNtot();
const dfe::TCamposXML<cfe::TDescAcrEntr> &CamposCFeDescAcrEntr();
const dfe::TCamposXML<cfe::TMPCollectionItem> &CamposCFeMP();

const dfe::TCamposXML<cfecanc::TenderEmit> &CamposCFeCancEnderEmit();

} // namespace docfiscal
