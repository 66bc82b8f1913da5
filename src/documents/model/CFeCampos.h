// The fields of the CF-e groups and of its cancellation, declared once for their writers and
// readers (TCFeW/TCFeR, TCFeCancW/TCFeCancR). Layout versions are numbers (0.09 is 0.09); what a
// group decides in code (the application's form, the adjusted street number, lists) stays there.
#pragma once

#include "documents/model/CFe.h"
#include "documents/model/CFeCanc.h"
#include "documents/dfe/CamposXML.h"

namespace docfiscal {

// The variants with `completo` false are the application's form (what the device completes is left out).
const dfe::TCamposXML<cfe::Tide> &CamposCFeIde(); // the device's part, before the software house's CNPJ
const dfe::TCamposXML<cfe::Tide> &CamposCFeIdeAC(bool completo);
const dfe::TCamposXML<cfe::TEmit> &CamposCFeEmitNome(); // after the CNPJ, full document only
const dfe::TCamposXML<cfe::TenderEmit> &CamposCFeEnderEmit();
const dfe::TCamposXML<cfe::TEmit> &CamposCFeEmitFiscal(bool completo); // after the address
const dfe::TCamposXML<cfe::TProd> &CamposCFeProd(bool completo);
const dfe::TCamposXML<cfe::TProd> &CamposCFeProdANP(); // after the fiscal notes, from layout 0.10

// The item's ICMS: every field (as the reader takes them) and each inner group's.
enum TGrupoICMSCFe { gicmsCFe00, gicmsCFe40, gicmsCFeSN102, gicmsCFeSN900 };
const dfe::TCamposXML<cfe::TICMS> &CamposCFeICMS();
const dfe::TCamposXML<cfe::TICMS> &CamposCFeICMSGrupo(TGrupoICMSCFe grupo, bool completo);
const dfe::TCamposXML<cfe::TISSQN> &CamposCFeISSQN(bool completo);
const dfe::TCamposXML<cfe::TISSQN> &CamposCFeISSQNNatureza(); // after the service list's check
// PIS and COFINS: every field (as the reader takes them) and each inner group's, by the form the
// situation code gives (rate, quantity, the code alone, or the other operations by rate or by
// quantity); their substitution groups by rate or by quantity.
enum TFormaContribuicaoCFe { fcAliquota, fcQuantidade, fcSoCST, fcOutrAliquota, fcOutrQuantidade };
const dfe::TCamposXML<cfe::TPIS> &CamposCFePIS();
const dfe::TCamposXML<cfe::TPIS> &CamposCFePIS(TFormaContribuicaoCFe forma, bool completo);
const dfe::TCamposXML<cfe::TCOFINS> &CamposCFeCOFINS();
const dfe::TCamposXML<cfe::TCOFINS> &CamposCFeCOFINS(TFormaContribuicaoCFe forma, bool completo);
const dfe::TCamposXML<cfe::TPISST> &CamposCFePISST();
const dfe::TCamposXML<cfe::TPISST> &CamposCFePISST(bool porQuantidade, bool completo);
const dfe::TCamposXML<cfe::TCOFINSST> &CamposCFeCOFINSST();
const dfe::TCamposXML<cfe::TCOFINSST> &CamposCFeCOFINSST(bool porQuantidade, bool completo);
const dfe::TCamposXML<cfe::TImposto> &CamposCFeImposto();      // before the tax groups
const dfe::TCamposXML<cfe::TDetCollectionItem> &CamposCFeDet(); // after the taxes
const dfe::TCamposXML<cfe::TDest> &CamposCFeDest(); // after the buyer's document
const dfe::TCamposXML<cfe::TEntrega> &CamposCFeEntrega();
const dfe::TCamposXML<cfe::TICMSTot> &CamposCFeICMSTot();
const dfe::TCamposXML<cfe::TTotal> &CamposCFeTotal();        // between the ICMS and ISSQN totals
const dfe::TCamposXML<cfe::TISSQNtot> &CamposCFeISSQNtot();
const dfe::TCamposXML<cfe::TDescAcrEntr> &CamposCFeDescAcrEntr();
const dfe::TCamposXML<cfe::TTotal> &CamposCFeTotalLei12741(); // last of the totals
const dfe::TCamposXML<cfe::TMPCollectionItem> &CamposCFeMP();
const dfe::TCamposXML<cfe::TMPCollection> &CamposCFePgto(); // the change, after the payments
const dfe::TCamposXML<cfe::TInfAdic> &CamposCFeInfAdic();

// The cancellation: its own emission moment, the identification and the issuer (full document only
// but for the software house's part), all around the CNPJs that the writer's code puts out.
const dfe::TCamposXML<cfecanc::TInfCFe> &CamposCFeCancInfCFe();
const dfe::TCamposXML<cfecanc::Tide> &CamposCFeCancIde();
const dfe::TCamposXML<cfecanc::Tide> &CamposCFeCancIdeAC(bool completo);
const dfe::TCamposXML<cfecanc::TEmit> &CamposCFeCancEmitNome();
const dfe::TCamposXML<cfecanc::TenderEmit> &CamposCFeCancEnderEmit();
const dfe::TCamposXML<cfecanc::TEmit> &CamposCFeCancEmitFiscal(); // after the address

} // namespace docfiscal
