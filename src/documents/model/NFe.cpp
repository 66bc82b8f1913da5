// TNFe: construction defaults, copying, and the fuel description of the vehicle group.
#include "documents/model/NFe.h"

#include <array>

namespace docfiscal {

// Gives a new document its default country, copies one document into another and turns a vehicle's
// fuel code into a label. Assign also overwrites the defaults set on construction, so a copy ends
// up with the countries of its source.
TNFe::TNFe()
{
    Emit.EnderEmit.cPais = 1058;
    Emit.EnderEmit.xPais = QStringLiteral("BRASIL");
    Dest.EnderDest.cPais = 1058;
    Dest.EnderDest.xPais = QStringLiteral("BRASIL");
}

void TNFe::Assign(const TNFe &Source)
{
    if (this == &Source)
        return;
    // Groups are copied one by one, so a member added to TNFe must be added here too, or the
    // target keeps its old value.
    infNFe = Source.infNFe;
    Ide = Source.Ide;
    Emit = Source.Emit;
    Avulsa = Source.Avulsa;
    Dest = Source.Dest;
    Retirada = Source.Retirada;
    Entrega = Source.Entrega;
    autXML = Source.autXML;
    Det = Source.Det;
    Total = Source.Total;
    Transp = Source.Transp;
    Cobr = Source.Cobr;
    pag = Source.pag;
    infIntermed = Source.infIntermed;
    InfAdic = Source.InfAdic;
    exporta = Source.exporta;
    compra = Source.compra;
    cana = Source.cana;
    infNFeSupl = Source.infNFeSupl;
    signature.Assign(Source.signature);
    procNFe.Assign(Source.procNFe);
    infRespTec = Source.infRespTec;
    // The agribusiness group belongs to the document as much as the others: a copy carries it too.
    agropecuario = Source.agropecuario;
    // Without this record, a copy of a document read from outside would be written by the rules
    // for one built here.
    ElementosLidos = Source.ElementosLidos;
}

QString TveicProd::CombDescricao() const
{
    static constexpr std::array<const char16_t *, 18> textos = {
        u"01 - ALCOOL", u"02 - GASOLINA", u"03 - DIESEL", u"04 - GASOGENIO", u"05 - GAS METANO",
        u"06 - ELETRICO/FONTE INTERNA", u"07 - ELETRICO/FONTE EXTERNA", u"08 - GASOL/GAS NATURAL COMBUSTIVEL",
        u"09 - ALCOOL/GAS NATURAL COMBUSTIVEL", u"10 - DIESEL/GAS NATURAL COMBUSTIVEL",
        u"11 - VIDE/CAMPO/OBSERVACAO", u"12 - ALCOOL/GAS NATURAL VEICULAR", u"13 - GASOLINA/GAS NATURAL VEICULAR",
        u"14 - DIESEL/GAS NATURAL VEICULAR", u"15 - GAS NATURAL VEICULAR", u"16 - ALCOOL/GASOLINA",
        u"17 - GASOLINA/ALCOOL/GAS NATURAL", u"18 - GASOLINA/ELETRICO"};
    bool ok = false;
    const int codigo = tpComb.trimmed().toInt(&ok);
    // The index is the code less one: "2", "02" and " 2 " all give 2, hence textos[1], "02 -
    // GASOLINA". The upper bound must follow the size of the array.
    if (ok && codigo >= 1 && codigo <= 18)
        return QString::fromUtf16(textos[size_t(codigo - 1)]);
    // An empty, non-numeric or out-of-range code, such as "19", comes back as it was, untrimmed.
    return tpComb;
}

} // namespace docfiscal
