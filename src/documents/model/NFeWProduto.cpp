// TNFeW: the items of the NF-e/NFC-e XML with their product group and its sub-groups.
#include "documents/model/NFeW.h"

#include "documents/dfe/FuncoesFiscais.h"
#include "documents/model/UtilNFe.h"
#include "platform/fiscalutil/Gtin.h"

using namespace dfe;

namespace docfiscal {

using namespace Qt::StringLiterals;

namespace {

const QString kDescItem = u"Numero do item"_s;
// Serves both as the text stored for a missing code and as the value the check digit test skips,
// so the two uses must stay the same string.
const QString kSemGtin = u"SEM GTIN"_s;

} // namespace

void TNFeW::gerarDet()
{
    for (int i = 0; i < NFe.Det.Count(); ++i)
        gerarDetItem(NFe.Det[i]);
    alertaOcorrencias(u"H02"_s, u"nItem"_s, NFe.Det.Count(), 990, kDescItem);
}

void TNFeW::gerarDetItem(TDetCollectionItem &item)
{
    // The number comes from the product, not from the position in the list; nothing here renumbers
    // items or detects duplicates.
    Gerador.wGrupo(u"det nItem=\""_s + QString::number(item.Prod.nItem) + u'"', u"H01"_s);
    gerarProd(item);
    gerarImposto(item);
    if (opcional(u"impostoDevol"_s, item.pDevol > 0))
        gerarImpostoDevol(item);
    // Sets the level id back to the item, because the groups written before this point have ids of
    // their own.
    Gerador.IDNivel = u"H01"_s;
    Gerador.wCampo(tcStr, u"V01"_s, u"infAdProd"_s, 1, 500, 0, item.infAdProd, u"Informações adicionais do Produto"_s);
    gerarObsItem(item);
    Gerador.wGrupo(u"/det"_s);
}

// The sequence of calls is the element order of the product group. The product is not const
// because the GTIN steps may change it.
void TNFeW::gerarProd(TDetCollectionItem &item)
{
    TProd &prod = item.Prod;
    Gerador.wGrupo(u"prod"_s, u"I01"_s);
    gerarProdCodigos(prod);
    gerarProdValores(prod);
    gerarDI(prod);
    gerarDetExport(prod);
    campos(CamposProdPedido(), prod);
    if (versaoMinima(ve400))
        gerarRastro(prod);
    // A chassis number that is not blank marks the item as a vehicle; other vehicle data alone
    // does not.
    if (opcional(u"veicProd"_s, !prod.veicProd.chassi.trimmed().isEmpty()))
        gerarVeicProd(prod.veicProd);
    gerarMed(prod);
    gerarArma(prod);
    // The ANP code decides on the fuel group, so fuel data without it does not pass the condition.
    if (opcional(u"comb"_s, prod.comb.cProdANP > 0))
        gerarComb(prod.comb);
    campos(CamposProdRECOPI(), prod);
    Gerador.wGrupo(u"/prod"_s);
}

void TNFeW::gerarProdCodigos(TProd &prod)
{
    campos(CamposProdCodigo(), prod);
    gerarGTIN(prod.cEAN, u"I03"_s, u"cEAN"_s, u"Código de Barra do Item"_s);
    campos(CamposProdCodigoBarra(), prod);
    // The first item of an NFC-e in homologation carries the fixed text the tax authority asks for.
    const bool homologacaoNFCe = m_nfce && NFe.Ide.tpAmb == taHomologacao && prod.nItem == 1 && !lido();
    // Only the text written changes; prod.xProd stays as it was, and from the second item on the
    // real description is used.
    Gerador.wCampo(tcStr, u"I04"_s, u"xProd"_s, 1, 120, 1,
                   homologacaoNFCe ? u"NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL"_s : prod.xProd,
                   u"Descrição do Produto ou Serviço"_s);
    campos(CamposProdNCM(), prod);
    gerarNVE(prod);
    campos(CamposProdCEST(), prod);
    if (versaoMinima(ve400))
        gerarCredPresumido(prod);
    campos(CamposProdComercial(), prod);
}

void TNFeW::gerarProdValores(TProd &prod)
{
    gerarGTIN(prod.cEANTrib, u"I12"_s, u"cEANTrib"_s, u"Código de Barra do Item Tributação"_s);
    campos(CamposProdTributavel(), prod);
}

// Takes the code by reference, so in layout 4.00 a blank code becomes "SEM GTIN" in the note as
// well as in the XML. In older layouts it stays as it is. Both barcode fields of the product, cEAN
// and cEANTrib, go through here separately.
void TNFeW::gerarGTIN(QString &gtin, const QString &id, const QString &tag, const QString &descricao)
{
    // "SEM GTIN" stands for a missing code in a document built here; a document read keeps its
    // code, an empty one too.
    if (versaoMinima(ve400) && gtin.trimmed().isEmpty() && !lido())
        gtin = kSemGtin;
    Gerador.wCampo(tcStr, id, tag, 0, 14, 1, gtin, descricao);
    // An empty code and "SEM GTIN" have no check digit to verify. An invalid code is reported
    // after it has been written.
    if (!gtin.isEmpty() && gtin != kSemGtin && !fiscalutil::gtinValido(gtin))
        Gerador.wAlerta(id, tag, descricao, u"GTIN "_s + gtin + u" inválido: dígito verificador ou tamanho incorreto"_s);
}

void TNFeW::gerarNVE(const TProd &prod)
{
    // Each entry is written directly under prod, without a group around it.
    for (int i = 0; i < prod.NVE.Count(); ++i)
        campos(CamposNVE(), prod.NVE[i]);
    alertaOcorrencias(u"I05a"_s, u"NVE"_s, prod.NVE.Count(), 8, kDescItem);
}

void TNFeW::gerarCredPresumido(const TProd &prod)
{
    for (int i = 0; i < prod.CredPresumido.Count(); ++i) {
        Gerador.wGrupo(u"gCred"_s, u"I05g"_s);
        campos(CamposCredPresumido(), prod.CredPresumido[i]);
        Gerador.wGrupo(u"/gCred"_s);
    }
    // Entries past the fourth are written too, since the count is only checked once the loop is
    // done.
    alertaOcorrencias(u"I05g"_s, u"gCred"_s, prod.CredPresumido.Count(), 4, kDescItem);
}

} // namespace docfiscal
