// TNFeR: totals, transport, billing and payment groups of an NF-e.
#include "documents/model/NFeR.h"

#include "platform/base/Error.h"

using namespace dfe;

namespace docfiscal {

using namespace Qt::StringLiterals;

// A missing group leaves its part of NFe.Total as it was; without total none of the three is
// looked for.
void TNFeR::lerTotal()
{
    if (!grupo(1, u"total"_s))
        return;
    if (grupo(2, u"ICMSTot"_s))
        lerICMSTot(NFe.Total.ICMSTot);
    if (grupo(2, u"ISSQNtot"_s))
        lerISSQNtot(NFe.Total.ISSQNtot);
    if (grupo(2, u"retTrib"_s))
        campos(CamposRetTrib(), NFe.Total.retTrib);
}

void TNFeR::lerICMSTot(TICMSTot &t)
{
    campos(CamposICMSTot(), t);
}

void TNFeR::lerISSQNtot(TISSQNtot &t)
{
    campos(CamposISSQNtot(), t);
    if (!v3())
        return;
    const QString regime = texto(u"cRegTrib"_s);
    // An empty cRegTrib means no regime, so the conversion is not asked about it. Before layout
    // 3.00 the method has already returned and the field is not touched.
    t.cRegTrib = RTISSNenhum;
    if (!regime.isEmpty()) {
        bool ok = false;
        t.cRegTrib = StrToRegTribISSQN(ok, regime);
    }
}

// The fields of transp itself are read before its level 2 groups are selected. Without transp the
// trailer and volume lists are not cleared either.
void TNFeR::lerTransp()
{
    if (!grupo(1, u"transp"_s))
        return;
    TTransp &transp = NFe.Transp;
    campos(CamposTranspModalidade(), transp);
    campos(CamposTranspBalsa(), transp);
    if (grupo(2, u"transporta"_s)) {
        transp.Transporta.CNPJCPF = Leitor.rCampoCNPJCPF();
        campos(CamposTransporta(), transp.Transporta);
    }
    if (grupo(2, u"retTransp"_s)) {
        TretTransp &r = transp.retTransp;
        campos(CamposRetTransp(), r);
        const QString municipio = texto(u"cMunFG"_s);
        bool ok = false;
        // An empty text fails toInt as well, so a retTransp without a usable cMunFG stops the read
        // with the error below instead of storing 0.
        r.cMunFG = municipio.toInt(&ok);
        if (!ok)
            throw base::Error(u"O município do ICMS do transporte (cMunFG) não é um número inteiro: \"%1\""_s
                                  .arg(municipio));
    }
    if (grupo(2, u"veicTransp"_s))
        campos(CamposVeicTransp(), transp.veicTransp);
    transp.Reboque.Clear();
    for (int i = 1; grupo(2, u"reboque"_s, i); ++i)
        campos(CamposReboque(), *transp.Reboque.New());
    lerVol();
}

// Seals are sought at level 3 inside the volume just selected, so two volumes with 2 and 1 lacres
// groups give lists of 2 and 1 seals.
void TNFeR::lerVol()
{
    TVolCollection &lista = NFe.Transp.Vol;
    lista.Clear();
    for (int i = 1; grupo(2, u"vol"_s, i); ++i) {
        TVolCollectionItem &vol = *lista.New();
        campos(CamposVol(), vol);
        for (int j = 1; grupo(3, u"lacres"_s, j); ++j)
            vol.Lacres.New()->nLacre = texto(u"nLacre"_s);
    }
}

void TNFeR::lerCobr()
{
    if (!grupo(1, u"cobr"_s))
        return;
    TCobr &cobr = NFe.Cobr;
    // Asked for at level 1, like cobr itself and like dup below: finding cobr only decides whether
    // the two are looked for.
    if (grupo(1, u"fat"_s)) {
        cobr.Fat.nFat = texto(u"nFat"_s);
        cobr.Fat.vOrig = moeda(u"vOrig"_s);
        cobr.Fat.vDesc = moeda(u"vDesc"_s);
        cobr.Fat.vLiq = moeda(u"vLiq"_s);
    }
    cobr.Dup.Clear();
    for (int i = 1; grupo(1, u"dup"_s, i); ++i)
        campos(CamposDup(), *cobr.Dup.New());
}

void TNFeR::lerPag()
{
    // Payments came with layout 3.10; 4.00 put the change in pag and each payment in detPag.
    if (!v3())
        return;
    NFe.pag.Clear();
    // Up to 3.10 the pag group itself repeats, one for each payment. In 4.00 vTroco is taken from
    // the single pag and the loop counts detPag instead, so two detPag give two entries.
    QString repetido = u"pag"_s;
    if (v4()) {
        if (grupo(1, u"pag"_s))
            NFe.pag.vTroco = moeda(u"vTroco"_s);
        repetido = u"detPag"_s;
    }
    for (int i = 1; grupo(1, repetido, i); ++i)
        lerDetPag(*NFe.pag.New());
}

// Expects the payment group to be selected at level 1 by lerPag, which is why card is sought at
// level 2. The card fields land in the same entry as the payment.
void TNFeR::lerDetPag(TpagCollectionItem &pag)
{
    pag.indPag = codigo(StrToIndicadorPagamento, u"indPag"_s);
    campos(CamposDetPag(), pag);
    if (grupo(2, u"card"_s))
        campos(CamposCard(), pag);
}

} // namespace docfiscal
