// The fields of the CF-e groups and of its cancellation, declared once for their writers and
// readers (TCFeW/TCFeR, TCFeCancW/TCFeCancR). Layout versions are numbers (0.09 is 0.09); what a
// group decides in code (the application's form, the adjusted street number, lists) stays there.
#pragma once

#include "documents/model/CFe.h"
#include "documents/model/CFeCanc.h"
#include "documents/model/CamposXML.h"

namespace docfiscal {

const TCamposXML<cfe::TenderEmit> &CamposCFeEnderEmit();
const TCamposXML<cfe::TEntrega> &CamposCFeEntrega();
const TCamposXML<cfe::TICMSTot> &CamposCFeICMSTot();
const TCamposXML<cfe::TISSQNtot> &CamposCFeISSQNtot();
const TCamposXML<cfe::TDescAcrEntr> &CamposCFeDescAcrEntr();
const TCamposXML<cfe::TMPCollectionItem> &CamposCFeMP();

const TCamposXML<cfecanc::TenderEmit> &CamposCFeCancEnderEmit();

} // namespace docfiscal
