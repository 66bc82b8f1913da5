// TNFeW: totals, transport, billing, payment, intermediary, additional information, export,
// purchase, sugar cane and the technical-responsible group.
#include "documents/model/NFeW.h"

#include "documents/dfe/FuncoesFiscais.h"
#include "documents/dfe/TrechosXml.h"
#include "documents/model/UtilNFe.h"

using namespace dfe;

namespace docfiscal {

using namespace Qt::StringLiterals;

// ICMSTot is written without a condition. ISSQNtot is tested here, before the call, while
// gerarRetTrib makes its own test, so gerarISSQNtot must not be called without this check.
void TNFeW::gerarTotal()
{
    Gerador.wGrupo(u"total"_s, u"W01"_s);
    gerarICMSTot();
    const TISSQNtot &s = NFe.Total.ISSQNtot;
    // One value above zero is enough: a vServ of 100 with the other four at zero makes the
    // condition true.
    if (opcional(u"ISSQNtot"_s, s.vServ > 0 || s.vBC > 0 || s.vISS > 0 || s.vPIS > 0 || s.vCOFINS > 0))
        gerarISSQNtot();
    gerarRetTrib();
    Gerador.wGrupo(u"/total"_s);
}

void TNFeW::gerarICMSTot()
{
    Gerador.wGrupo(u"ICMSTot"_s, u"W02"_s);
    campos(CamposICMSTot(), NFe.Total.ICMSTot);
    Gerador.wGrupo(u"/ICMSTot"_s);
}

// Two field tables fill one group, and their order here is the order of the elements in the XML.
void TNFeW::gerarISSQNtot()
{
    const TISSQNtot &s = NFe.Total.ISSQNtot;
    Gerador.wGrupo(u"ISSQNtot"_s, u"W17"_s);
    campos(CamposISSQNtot(), s);
    campos(CamposISSQNtotRegime(), s);
    Gerador.wGrupo(u"/ISSQNtot"_s);
}

void TNFeW::gerarRetTrib()
{
    const TretTrib &r = NFe.Total.retTrib;
    // The seven withheld amounts and bases are joined by "or", so a lone vIRRF of 15 makes the
    // condition true and the zero fields then go through the same table.
    if (!opcional(u"retTrib"_s, r.vRetPIS > 0 || r.vRetCOFINS > 0 || r.vRetCSLL > 0 || r.vBCIRRF > 0 || r.vIRRF > 0 ||
                                    r.vBCRetPrev > 0 || r.vRetPrev > 0))
        return;
    Gerador.wGrupo(u"retTrib"_s, u"W23"_s);
    campos(CamposRetTrib(), r);
    Gerador.wGrupo(u"/retTrib"_s);
}

// The transp group is opened without a condition, since the freight mode is written for each
// document; the carrier, withholding and vehicle groups inside it each have their own test.
void TNFeW::gerarTransp()
{
    const TTransp &t = NFe.Transp;
    Gerador.wGrupo(u"transp"_s, u"X01"_s);
    campos(CamposTranspModalidade(), t);
    const TTransporta &tr = t.Transporta;
    // The six texts are joined before trimming, so fields holding only blanks count as empty and a
    // single filled one, such as xNome, is enough.
    if (opcional(u"transporta"_s, !(tr.CNPJCPF + tr.xNome + tr.IE + tr.xEnder + tr.xMun + tr.UF).trimmed().isEmpty())) {
        Gerador.wGrupo(u"transporta"_s, u"X03"_s);
        // A carrier known only by name or address has no document to classify as CNPJ or CPF, so
        // that field is skipped.
        if (!tr.CNPJCPF.trimmed().isEmpty())
            Gerador.wCampoCNPJCPF(u"X04"_s, u"X05"_s, tr.CNPJCPF, true, true);
        campos(CamposTransporta(), tr);
        Gerador.wGrupo(u"/transporta"_s);
    }
    const TretTransp &r = t.retTransp;
    if (opcional(u"retTransp"_s, r.vServ > 0 || r.vBCRet > 0 || r.pICMSRet > 0 || r.vICMSRet > 0 ||
                                     !r.CFOP.trimmed().isEmpty() || r.cMunFG > 0)) {
        Gerador.wGrupo(u"retTransp"_s, u"X11"_s);
        campos(CamposRetTransp(), r);
        // Written as text: the reader refuses a municipality that is no whole number.
        Gerador.wCampo(tcStr, u"X17"_s, u"cMunFG"_s, 7, 7, 1, QString::number(r.cMunFG));
        // The check comes after the write, so a refused code still stands in the XML beside its
        // alert. A cMunFG of 0 can get here when another field, such as vServ, opened the group.
        if (!CodigoMunicipioValido(r.cMunFG))
            alertaInvalido(u"X17"_s, u"cMunFG"_s, u"Código do Município FG"_s);
        Gerador.wGrupo(u"/retTransp"_s);
    }
    const TveicTransp &v = t.veicTransp;
    if (opcional(u"veicTransp"_s, !(v.placa + v.UF + v.RNTC).trimmed().isEmpty())) {
        Gerador.wGrupo(u"veicTransp"_s, u"X18"_s);
        campos(CamposVeicTransp(), v);
        Gerador.wGrupo(u"/veicTransp"_s);
    }
    // The count is checked before the loop but does not shorten it: a sixth trailer is written
    // too.
    alertaOcorrencias(u"X22"_s, u"reboque"_s, t.Reboque.Count(), 5, u"Reboque"_s);
    for (int i = 0; i < t.Reboque.Count(); ++i) {
        Gerador.wGrupo(u"reboque"_s, u"X22"_s);
        campos(CamposReboque(), t.Reboque[i]);
        Gerador.wGrupo(u"/reboque"_s);
    }
    campos(CamposTranspBalsa(), t);
    gerarVol();
    Gerador.wGrupo(u"/transp"_s);
}

// Seals are nested by volume: each one gets its own lacres group inside the vol that holds it, so
// a volume with three seals has three lacres groups. A volume without seals has none.
void TNFeW::gerarVol()
{
    for (int i = 0; i < NFe.Transp.Vol.Count(); ++i) {
        const TVolCollectionItem &v = NFe.Transp.Vol[i];
        Gerador.wGrupo(u"vol"_s, u"X26"_s);
        campos(CamposVol(), v);
        for (int j = 0; j < v.Lacres.Count(); ++j) {
            Gerador.wGrupo(u"lacres"_s, u"X33"_s);
            Gerador.wCampo(tcStr, u"X34"_s, u"nLacre"_s, 1, 60, 1, v.Lacres[j].nLacre);
            Gerador.wGrupo(u"/lacres"_s);
        }
        Gerador.wGrupo(u"/vol"_s);
    }
}

void TNFeW::gerarCobr()
{
    const TCobr &c = NFe.Cobr;
    if (!opcional(u"cobr"_s, true))
        return;
    // Amounts count only above zero, and a number made of blanks does not count as an invoice.
    const bool fat = !c.Fat.nFat.trimmed().isEmpty() || c.Fat.vOrig > 0 || c.Fat.vDesc > 0 || c.Fat.vLiq > 0;
    // A document being built gets no cobr when it has neither invoice data nor instalments. One
    // that was read skips this exit, so an empty cobr found in it can be written back.
    if (!lido() && !fat && c.Dup.Count() == 0)
        return;
    const bool v4 = versaoMinima(ve400);
    Gerador.wGrupo(u"cobr"_s, u"Y01"_s);
    if (opcional(u"fat"_s, fat)) {
        // The four invoice fields share one minimum occurrence. It is 1 only when the option is on
        // and the layout is at least 4.00; the option alone changes nothing in an older layout.
        const int occ = Opcoes.CamposFatObrigatorios && v4 ? 1 : 0;
        Gerador.wGrupo(u"fat"_s, u"Y02"_s);
        Gerador.wCampo(tcStr, u"Y03"_s, u"nFat"_s, 1, 60, occ, c.Fat.nFat);
        Gerador.wCampo(tcDe2, u"Y04"_s, u"vOrig"_s, 1, 15, occ, c.Fat.vOrig);
        Gerador.wCampo(tcDe2, u"Y05"_s, u"vDesc"_s, 1, 15, occ, c.Fat.vDesc);
        Gerador.wCampo(tcDe2, u"Y06"_s, u"vLiq"_s, 1, 15, occ, c.Fat.vLiq);
        Gerador.wGrupo(u"/fat"_s);
    }
    for (int i = 0; i < c.Dup.Count(); ++i) {
        const TDupCollectionItem &d = c.Dup[i];
        Gerador.wGrupo(u"dup"_s, u"Y07"_s);
        campos(CamposDup(), d);
        Gerador.wGrupo(u"/dup"_s);
    }
    alertaOcorrencias(u"Y07"_s, u"dup"_s, c.Dup.Count(), 120, u"Numero do item"_s);
    Gerador.wGrupo(u"/cobr"_s);
}

// The nesting depends on the layout. Two payments under 4.00 give one pag holding two detPag
// groups; under an older layout they give two pag groups side by side, with no outer group and no
// change amount.
void TNFeW::gerarPag()
{
    const bool v4 = versaoMinima(ve400);
    if (v4)
        Gerador.wGrupo(u"pag"_s, u"YA01"_s);
    for (int i = 0; i < NFe.pag.Count(); ++i) {
        const TpagCollectionItem &p = NFe.pag[i];
        if (v4) {
            Gerador.wGrupo(u"detPag"_s, u"YA01a"_s);
            Gerador.wCampo(tcStr, u"YA01b"_s, u"indPag"_s, 1, 1, 0, IndicadorPagamentoToStr(p.indPag));
        } else {
            Gerador.wGrupo(u"pag"_s, u"YA01"_s);
        }
        campos(CamposDetPag(), p);
        // Only tpIntegra decides here: other card data in the item does not make the condition
        // true while it is tiNaoInformado.
        if (opcional(u"card"_s, p.tpIntegra != tiNaoInformado)) {
            Gerador.wGrupo(u"card"_s, u"YA04"_s);
            campos(CamposCard(), p);
            Gerador.wGrupo(u"/card"_s);
        }
        // Must mirror the choice made when the group was opened at the top of the loop, or the
        // tags would not pair.
        Gerador.wGrupo(v4 ? u"/detPag"_s : u"/pag"_s);
    }
    if (v4) {
        // The layout requires at least one payment: a document without one is reported.
        if (NFe.pag.Count() == 0)
            Gerador.wAlerta(u"YA01a"_s, u"detPag"_s, u"Grupo Detalhamento do Pagamento"_s, u"Nenhum valor informado"_s);
        // The change belongs to the whole payment list, not to one item, so it is written once,
        // after the last detPag and before pag closes.
        Gerador.wCampo(tcDe2, u"YA09"_s, u"vTroco"_s, 1, 15, 0, NFe.pag.vTroco);
        Gerador.wGrupo(u"/pag"_s);
    }
    alertaOcorrencias(u"YA01"_s, u"pag"_s, NFe.pag.Count(), 100);
}

void TNFeW::gerarInfIntermed()
{
    const TinfIntermed &i = NFe.infIntermed;
    if (!opcional(u"infIntermed"_s, !(i.CNPJ + i.idCadIntTran).trimmed().isEmpty()))
        return;
    Gerador.wGrupo(u"infIntermed"_s, u"YB01"_s);
    campos(CamposInfIntermed(), i);
    Gerador.wGrupo(u"/infIntermed"_s);
}

void TNFeW::gerarInfAdic()
{
    const TInfAdic &a = NFe.InfAdic;
    // Blank texts do not count, but a list counts by its size alone: one obsCont item is enough
    // even if its text is empty.
    if (!opcional(u"infAdic"_s, !a.infAdFisco.trimmed().isEmpty() || !a.infCpl.trimmed().isEmpty() ||
                                    a.obsCont.Count() > 0 || a.obsFisco.Count() > 0 || a.procRef.Count() > 0))
        return;
    Gerador.wGrupo(u"infAdic"_s, u"Z01"_s);
    campos(CamposInfAdic(), a);
    alertaOcorrencias(u"Z04"_s, u"obsCont"_s, a.obsCont.Count(), 10, u"Observações de interesse do Contribuite"_s);
    for (int i = 0; i < a.obsCont.Count(); ++i) {
        // The attribute travels inside the group name, so its value has to be escaped here: a
        // double quote in xCampo would otherwise end the attribute early. The closing call names
        // the element only.
        Gerador.wGrupo(u"obsCont xCampo=\""_s + EscaparAtributoXML(a.obsCont[i].xCampo) + u'"', u"Z04"_s);
        alertaXCampo(u"ZO5"_s, a.obsCont[i].xCampo);
        Gerador.wCampo(tcStr, u"Z06"_s, u"xTexto"_s, 1, 60, 1, a.obsCont[i].xTexto);
        Gerador.wGrupo(u"/obsCont"_s);
    }
    alertaOcorrencias(u"Z07"_s, u"obsFisco"_s, a.obsFisco.Count(), 10, u"Observações de interesse do Fisco"_s);
    for (int i = 0; i < a.obsFisco.Count(); ++i) {
        Gerador.wGrupo(u"obsFisco xCampo=\""_s + EscaparAtributoXML(a.obsFisco[i].xCampo.trimmed()) + u'"', u"Z07"_s);
        alertaXCampo(u"ZO8"_s, a.obsFisco[i].xCampo);
        Gerador.wCampo(tcStr, u"Z09"_s, u"xTexto"_s, 1, 60, 1, a.obsFisco[i].xTexto);
        Gerador.wGrupo(u"/obsFisco"_s);
    }
    for (int i = 0; i < a.procRef.Count(); ++i) {
        const TprocRefCollectionItem &p = a.procRef[i];
        Gerador.wGrupo(u"procRef"_s, u"Z10"_s);
        Gerador.wCampo(tcStr, u"Z11"_s, u"nProc"_s, 1, 60, 1, p.nProc);
        Gerador.wCampo(tcStr, u"Z12"_s, u"indProc"_s, 1, 1, 1, IndicadorProcessoToStr(p.indProc));
        // An absent act type is left out of a document being built. For a document that was read
        // the field call is made even with taNenhum, and its minimum of 0 keeps it optional.
        if (p.tpAto != taNenhum || lido())
            Gerador.wCampo(tcStr, u"Z13"_s, u"tpAto"_s, 2, 2, 0, TpAtoToStr(p.tpAto));
        Gerador.wGrupo(u"/procRef"_s);
    }
    alertaOcorrencias(u"Z10"_s, u"procRef"_s, a.procRef.Count(), 100);
    Gerador.wGrupo(u"/infAdic"_s);
}

void TNFeW::gerarExporta()
{
    const TExporta &e = NFe.exporta;
    const bool v310 = versaoMinima(ve310);
    // The layout chooses which pair of fields is looked at. Under 3.10 or later a model that fills
    // only UFembarq and xLocEmbarq has an empty pair here, so the condition is false.
    const QString uf = v310 ? e.UFSaidaPais : e.UFembarq;
    const QString local = v310 ? e.xLocExporta : e.xLocEmbarq;
    if (!opcional(u"exporta"_s, !(uf + local).trimmed().isEmpty()))
        return;
    Gerador.wGrupo(u"exporta"_s, u"ZA01"_s);
    campos(CamposExporta(), e);
    Gerador.wGrupo(u"/exporta"_s);
}

void TNFeW::gerarCompra()
{
    const TCompra &c = NFe.compra;
    if (!opcional(u"compra"_s, !(c.xNEmp + c.xPed + c.xCont).trimmed().isEmpty()))
        return;
    Gerador.wGrupo(u"compra"_s, u"ZB01"_s);
    campos(CamposCompra(), c);
    Gerador.wGrupo(u"/compra"_s);
}

void TNFeW::gerarCana()
{
    const TCana &c = NFe.cana;
    // The season and reference count only when not blank, while one daily supply or one deduction
    // is enough by itself.
    if (!opcional(u"cana"_s, !c.safra.trimmed().isEmpty() || !c.ref.trimmed().isEmpty() || c.fordia.Count() > 0 ||
                                 c.deduc.Count() > 0))
        return;
    Gerador.wGrupo(u"cana"_s, u"ZC01"_s);
    campos(CamposCanaSafra(), c);
    // Up to 31 supplies, one for each possible day of a month, skip the check; a count of 32 is
    // the first to be passed on against the maximum of 31.
    if (c.fordia.Count() >= 32)
        alertaOcorrencias(u"ZC04"_s, u"forDia"_s, c.fordia.Count(), 31, u"Grupo de Fornecimento diário de cana"_s);
    for (int i = 0; i < c.fordia.Count(); ++i) {
        Gerador.wGrupo(u"forDia dia=\""_s + QString::number(c.fordia[i].dia) + u'"', u"ZC04"_s);
        Gerador.wCampo(tcDe10, u"ZC06"_s, u"qtde"_s, 11, 21, 1, c.fordia[i].qtde);
        Gerador.wGrupo(u"/forDia"_s);
    }
    // The totals stand between the daily supplies and the deductions, and the final values come
    // after the deductions, so the three field tables cannot be merged into one call.
    campos(CamposCanaTotais(), c);
    alertaOcorrencias(u"ZC10"_s, u"deduc"_s, c.deduc.Count(), 10, u"Grupo de Deduções – Taxas e Contribuições"_s);
    for (int i = 0; i < c.deduc.Count(); ++i) {
        Gerador.wGrupo(u"deduc"_s, u"ZC10"_s);
        campos(CamposDeduc(), c.deduc[i]);
        Gerador.wGrupo(u"/deduc"_s);
    }
    campos(CamposCanaValores(), c);
    Gerador.wGrupo(u"/cana"_s);
}

void TNFeW::gerarInfRespTec()
{
    const TinfRespTec &r = NFe.infRespTec;
    // The CNPJ alone decides: contact data without it does not make the condition true. It is not
    // trimmed, so a text of blanks counts as filled.
    if (!opcional(u"infRespTec"_s, !r.CNPJ.isEmpty()))
        return;
    Gerador.wGrupo(u"infRespTec"_s, u"#081"_s);
    Gerador.wCampoCNPJ(u"#82"_s, r.CNPJ, 1058, true);
    campos(CamposInfRespTec(), r);
    if (lido()) {
        // The security code of a document read is part of what was signed: kept as read.
        Gerador.wCampo(tcInt, u"#086"_s, u"idCSRT"_s, 2, 2, 0, r.idCSRT);
        Gerador.wCampo(tcStr, u"#087"_s, u"hashCSRT"_s, 28, 28, 0, r.hashCSRT);
    } else if (IdCSRT != 0 && !CSRT.isEmpty()) {
        // Both the identifier and the code must be set, otherwise neither field is written for a
        // document being built. They go as a pair because the hash cannot be checked without
        // knowing which code made it.
        Gerador.wCampo(tcInt, u"#086"_s, u"idCSRT"_s, 2, 2, 1, IdCSRT);
        // The hash is made from the code and the access key, so ChaveNFe must already hold its
        // final value when this group is generated.
        Gerador.wCampo(tcStr, u"#087"_s, u"hashCSRT"_s, 28, 28, 1, HashDoCSRT(CSRT, ChaveNFe));
    }
    Gerador.wGrupo(u"/infRespTec"_s);
}

} // namespace docfiscal
