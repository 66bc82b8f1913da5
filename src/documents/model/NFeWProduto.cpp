// TNFeW: the items of the NF-e/NFC-e XML with their product group and its sub-groups.
#include "documents/model/NFeW.h"

#include "documents/model/FuncoesFiscais.h"
#include "documents/model/UtilNFe.h"
#include "platform/fiscalutil/Gtin.h"

namespace docfiscal {

using namespace Qt::StringLiterals;

namespace {

const QString kDescItem = u"Numero do item"_s;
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
    Gerador.wGrupo(u"det nItem=\""_s + QString::number(item.Prod.nItem) + u'"', u"H01"_s);
    gerarProd(item);
    gerarImposto(item);
    if (item.pDevol > 0)
        gerarImpostoDevol(item);
    Gerador.IDNivel = u"H01"_s;
    Gerador.wCampo(tcStr, u"V01"_s, u"infAdProd"_s, 1, 500, 0, item.infAdProd, u"Informações adicionais do Produto"_s);
    gerarObsItem(item);
    Gerador.wGrupo(u"/det"_s);
}

void TNFeW::gerarProd(TDetCollectionItem &item)
{
    TProd &prod = item.Prod;
    Gerador.wGrupo(u"prod"_s, u"I01"_s);
    gerarProdCodigos(prod);
    gerarProdValores(prod);
    gerarDI(prod);
    gerarDetExport(prod);
    Gerador.wCampo(tcStr, u"I30"_s, u"xPed"_s, 1, 15, 0, prod.xPed, u"Pedido"_s);
    Gerador.wCampo(tcStr, u"I31"_s, u"nItemPed"_s, 1, 6, 0, SomenteNumeros(prod.nItemPed),
                   u"Item do Pedido de Compra da DI – adição"_s);
    Gerador.wCampo(tcStr, u"I70"_s, u"nFCI"_s, 36, 36, 0, prod.nFCI, u"Número de Controle da FCI"_s);
    if (versaoMinima(ve400))
        gerarRastro(prod);
    if (!prod.veicProd.chassi.trimmed().isEmpty())
        gerarVeicProd(prod.veicProd);
    gerarMed(prod);
    gerarArma(prod);
    if (prod.comb.cProdANP > 0)
        gerarComb(prod.comb);
    Gerador.wCampo(tcStr, u"L109"_s, u"nRECOPI"_s, 20, 20, 0, prod.nRECOPI, u"Número do RECOPI"_s);
    if (!prod.nRECOPI.trimmed().isEmpty() && !NumeroRECOPIValido(prod.nRECOPI))
        alertaInvalido(u"L109"_s, u"nRECOPI"_s, u"Número do RECOPI"_s);
    Gerador.wGrupo(u"/prod"_s);
}

void TNFeW::gerarProdCodigos(TProd &prod)
{
    Gerador.wCampo(tcStr, u"I02"_s, u"cProd"_s, 1, 60, 1, prod.cProd, u"Código do produto ou serviço"_s);
    gerarGTIN(prod.cEAN, u"I03"_s, u"cEAN"_s, u"Código de Barra do Item"_s);
    Gerador.wCampo(tcStr, u"I03a"_s, u"cBarra"_s, 3, 30, 0, prod.cBarra, u"Código de Barras próprio ou de terceiros"_s);
    const bool homologacaoNFCe = m_nfce && NFe.Ide.tpAmb == taHomologacao && prod.nItem == 1;
    Gerador.wCampo(tcStr, u"I04"_s, u"xProd"_s, 1, 120, 1,
                   homologacaoNFCe ? u"NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL"_s : prod.xProd,
                   u"Descrição do Produto ou Serviço"_s);
    Gerador.wCampo(tcStr, u"I05"_s, u"NCM"_s, 2, 8, NFe.infNFe.Versao >= 2 ? 1 : 0, prod.NCM, u"Código NCM"_s);
    const qsizetype digitosNCM = SomenteNumeros(prod.NCM).size();
    if (digitosNCM != 2 && digitosNCM != 8)
        alertaInvalido(u"I05"_s, u"NCM"_s, u"Código NCM"_s);
    gerarNVE(prod);
    gerarCEST(prod);
    Gerador.wCampo(tcStr, u"I06"_s, u"EXTIPI"_s, 2, 3, 0, prod.EXTIPI, u"EX_TIPI"_s);
    Gerador.wCampo(tcEsp, u"I08"_s, u"CFOP"_s, 4, 4, 1, SomenteNumeros(prod.CFOP), u"CFOP"_s);
    Gerador.wCampo(tcStr, u"I09"_s, u"uCom"_s, 1, 6, 1, prod.uCom, u"Unidade Comercial"_s);
    Gerador.wCampo(tcDe4, u"I10"_s, u"qCom"_s, 0, 15, 1, prod.qCom, u"Quantidade Comercial"_s);
    Gerador.wCampo(FormatoValor10ou4, u"I10a"_s, u"vUnCom"_s, 0, 21, 1, prod.vUnCom,
                   u"Valor Unitário de Comercialização"_s);
    Gerador.wCampo(tcDe2, u"I11"_s, u"vProd"_s, 0, 15, 1, prod.vProd, u"Valor Total Bruto dos Produtos ou Serviços"_s);
}

void TNFeW::gerarProdValores(TProd &prod)
{
    gerarGTIN(prod.cEANTrib, u"I12"_s, u"cEANTrib"_s, u"Código de Barra do Item Tributação"_s);
    Gerador.wCampo(tcStr, u"I12a"_s, u"cBarraTrib"_s, 3, 30, 0, prod.cBarraTrib,
                   u"Código de Barras próprio ou de terceiros (Tributação)"_s);
    Gerador.wCampo(tcStr, u"I13"_s, u"uTrib"_s, 1, 6, 1, prod.uTrib, u"Unidade Tributável"_s);
    Gerador.wCampo(tcDe4, u"I14"_s, u"qTrib"_s, 0, 15, 1, prod.qTrib, u"Quantidade Tributável"_s);
    Gerador.wCampo(FormatoValor10ou4, u"I14a"_s, u"vUnTrib"_s, 0, 21, 1, prod.vUnTrib, u"Valor unitário de Tributação"_s);
    Gerador.wCampo(tcDe2, u"I15"_s, u"vFrete"_s, 0, 15, 0, prod.vFrete, u"Valor Total do Frete"_s);
    Gerador.wCampo(tcDe2, u"I16"_s, u"vSeg"_s, 0, 15, 0, prod.vSeg, u"Valor Total do Seguro"_s);
    Gerador.wCampo(tcDe2, u"I17"_s, u"vDesc"_s, 0, 15, 0, prod.vDesc, u"Valor do desconto"_s);
    Gerador.wCampo(tcDe2, u"I17a"_s, u"vOutro"_s, 0, 15, 0, prod.vOutro, u"Outras Despesas Acessórias"_s);
    if (NFe.infNFe.Versao >= 2)
        Gerador.wCampo(tcStr, u"I17b"_s, u"indTot"_s, 1, 1, 1, IndicadorTotalToStr(prod.IndTot),
                       u"Indicador de soma no total da NFe"_s);
}

void TNFeW::gerarGTIN(QString &gtin, const QString &id, const QString &tag, const QString &descricao)
{
    if (versaoMinima(ve400) && gtin.trimmed().isEmpty())
        gtin = kSemGtin;
    Gerador.wCampo(tcStr, id, tag, 0, 14, 1, gtin, descricao);
    if (!gtin.isEmpty() && gtin != kSemGtin && !fiscalutil::gtinValido(gtin))
        Gerador.wAlerta(id, tag, descricao, u"GTIN "_s + gtin + u" inválido: dígito verificador ou tamanho incorreto"_s);
}

void TNFeW::gerarNVE(const TProd &prod)
{
    for (int i = 0; i < prod.NVE.Count(); ++i) {
        const QString &nve = prod.NVE[i].NVE;
        Gerador.wCampo(tcStr, u"I05a"_s, u"NVE"_s, 6, 6, 0, nve, u"Nomenclatura de Valor Aduaneiro e Estatística"_s);
        if (!CodigoNVEValido(nve))
            alertaInvalido(u"I05a"_s, u"NVE"_s, u"Nomenclatura de Valor Aduaneiro e Estatística"_s);
    }
    alertaOcorrencias(u"I05a"_s, u"NVE"_s, prod.NVE.Count(), 8, kDescItem);
}

void TNFeW::gerarCEST(const TProd &prod)
{
    const QString cest = SomenteNumeros(prod.CEST);
    const QString descCest = u"Código Identificador da Substitução Tributária"_s;
    if (!versaoMinima(ve400)) {
        Gerador.wCampo(tcStr, u"I05w"_s, u"CEST"_s, 7, 7, 0, cest, descCest);
        return;
    }
    if (!cest.isEmpty()) {
        Gerador.wCampo(tcStr, u"I05c"_s, u"CEST"_s, 7, 7, 1, cest, descCest);
        Gerador.wCampo(tcStr, u"I05d"_s, u"indEscala"_s, 1, 1, 0, IndEscalaToStr(prod.indEscala),
                       u"Indicador de Escala de Produção"_s);
        Gerador.wCampo(tcStr, u"I05e"_s, u"CNPJFab"_s, 14, 14, 0, prod.CNPJFab, u"CNPJ do Fabricante da Mercadoria"_s);
    }
    Gerador.wCampo(tcStr, u"I05f"_s, u"cBenef"_s, 8, 10, 0, prod.cBenef,
                   u"Código de Benefício Fiscal na UF aplicado ao item"_s);
    gerarCredPresumido(prod);
}

void TNFeW::gerarCredPresumido(const TProd &prod)
{
    for (int i = 0; i < prod.CredPresumido.Count(); ++i) {
        const TCredPresumidoCollectionItem &c = prod.CredPresumido[i];
        Gerador.wGrupo(u"gCred"_s, u"I05g"_s);
        Gerador.wCampo(tcStr, u"I05h"_s, u"cCredPresumido"_s, 8, 10, 1, c.cCredPresumido,
                       u"Código de Benefício Fiscal de Crédito Presumido na UF aplicado ao item"_s);
        Gerador.wCampo(FormatoValor4ou2, u"I05i"_s, u"pCredPresumido"_s, 1, Usar_tcDe4 ? 7 : 5, 1, c.pCredPresumido,
                       u"Percentual do Crédito Presumido"_s);
        Gerador.wCampo(tcDe2, u"I05j"_s, u"vCredPresumido"_s, 1, 15, 1, c.vCredPresumido,
                       u"Valor do Crédito Presumido"_s);
        Gerador.wGrupo(u"/gCred"_s);
    }
    alertaOcorrencias(u"I05g"_s, u"gCred"_s, prod.CredPresumido.Count(), 4, kDescItem);
}

} // namespace docfiscal
