// TNFeW: the sub-groups of the product: imports, exports, batches, vehicles, medicines, firearms
// and fuels.
#include "documents/model/NFeW.h"

#include "documents/model/FuncoesFiscais.h"
#include "documents/model/UtilNFe.h"

namespace docfiscal {

using namespace Qt::StringLiterals;

namespace {
const QString kDescItem = u"Numero do item"_s;
}

void TNFeW::gerarDI(const TProd &prod)
{
    for (int i = 0; i < prod.DI.Count(); ++i) {
        const TDICollectionItem &di = prod.DI[i];
        Gerador.wGrupo(u"DI"_s, u"I18"_s);
        Gerador.wCampo(tcStr, u"I19"_s, u"nDI"_s, 1, 15, 1, di.nDi, u"Numero do Documento de Importação DI/DSI/DA"_s);
        Gerador.wCampo(tcDat, u"I20"_s, u"dDI"_s, 10, 10, 1, di.dDi, u"Data de registro da DI/DSI/DA"_s);
        Gerador.wCampo(tcStr, u"I21"_s, u"xLocDesemb"_s, 1, 60, 1, di.xLocDesemb, u"Local de Desembaraço"_s);
        const QString descUF = u"Sigla da UF onde ocorreu o Desembaraço Aduaneiro"_s;
        Gerador.wCampo(tcStr, u"I22"_s, u"UFDesemb"_s, 2, 2, 1, di.UFDesemb, descUF);
        if (!UFValida(di.UFDesemb))
            alertaInvalido(u"I22"_s, u"UFDesemb"_s, descUF);
        Gerador.wCampo(tcDat, u"I23"_s, u"dDesemb"_s, 10, 10, 1, di.dDesemb, u"Data do Desembaraço Aduaneiro"_s);
        if (versaoMinima(ve300)) {
            Gerador.wCampo(tcStr, u"I23a"_s, u"tpViaTransp"_s, 1, 2, 1, TipoViaTranspToStr(di.tpViaTransp),
                           u"Via de Transporte Internacional"_s);
            Gerador.wCampo(tcDe2, u"I23b"_s, u"vAFRMM"_s, 0, 15, di.tpViaTransp == tvMaritima ? 1 : 0, di.vAFRMM,
                           u"Valor da AFRMM"_s);
            Gerador.wCampo(tcStr, u"I23c"_s, u"tpIntermedio"_s, 1, 1, 1, TipoIntermedioToStr(di.tpIntermedio),
                           u"Forma de Importação"_s);
            Gerador.wCampoCNPJCPF(u"I23d"_s, u"I23d1"_s, di.CNPJ, false, true);
            Gerador.wCampo(tcStr, u"I23e"_s, u"UFTerceiro"_s, 2, 2, 0, di.UFTerceiro, u"Sigla da UF"_s);
            if (!di.UFTerceiro.isEmpty() && !UFValida(di.UFTerceiro))
                alertaInvalido(u"I23e"_s, u"UFTerceiro"_s, u"Sigla da UF"_s);
        }
        Gerador.wCampo(tcStr, u"I24"_s, u"cExportador"_s, 1, 60, 1, di.cExportador, u"Código do exportador"_s);
        gerarAdi(di);
        Gerador.wGrupo(u"/DI"_s);
    }
    alertaOcorrencias(u"I18"_s, u"DI"_s, prod.DI.Count(), 100, kDescItem);
}

void TNFeW::gerarAdi(const TDICollectionItem &di)
{
    for (int i = 0; i < di.adi.Count(); ++i) {
        const TAdiCollectionItem &adi = di.adi[i];
        Gerador.wGrupo(u"adi"_s, u"I25"_s);
        Gerador.wCampo(tcInt, u"I26"_s, u"nAdicao"_s, 1, 3, 0, adi.nAdicao, u"Numero da Adição"_s);
        Gerador.wCampo(tcInt, u"I27"_s, u"nSeqAdic"_s, 1, 5, 1, adi.nSeqAdi, u"Numero seqüencial do item dentro da adição"_s);
        Gerador.wCampo(tcStr, u"I28"_s, u"cFabricante"_s, 1, 60, 1, adi.cFabricante, u"Fabricante"_s);
        Gerador.wCampo(tcDe2, u"I29"_s, u"vDescDI"_s, 0, 15, 0, adi.vDescDI, u"Valor do desconto do item da DI – adição"_s);
        Gerador.wCampo(tcStr, u"I29a"_s, u"nDraw"_s, 1, 20, 0, adi.nDraw, u"Número do Drawback"_s);
        if (!adi.nDraw.trimmed().isEmpty() && !NumeroDrawbackValido(adi.nDraw))
            alertaInvalido(u"I29a"_s, u"nDraw"_s, u"Número do Drawback"_s);
        Gerador.wGrupo(u"/adi"_s);
    }
    alertaOcorrencias(u"I25"_s, u"adi"_s, di.adi.Count(), 999, kDescItem);
}

void TNFeW::gerarDetExport(const TProd &prod)
{
    for (int i = 0; i < prod.detExport.Count(); ++i) {
        const TdetExportCollectionItem &d = prod.detExport[i];
        Gerador.wGrupo(u"detExport"_s, u"I50"_s);
        Gerador.wCampo(tcStr, u"I51"_s, u"nDraw"_s, 1, 20, 0, d.nDraw, u"Número do Drawback"_s);
        if (!d.nDraw.trimmed().isEmpty() && !NumeroDrawbackValido(d.nDraw))
            alertaInvalido(u"I51"_s, u"nDraw"_s, u"Número do Drawback"_s);
        if (!d.nRE.isEmpty() || !d.chNFe.isEmpty()) {
            Gerador.wGrupo(u"exportInd"_s, u"I52"_s);
            Gerador.wCampo(tcStr, u"I53"_s, u"nRE"_s, 0, 12, 1, d.nRE, u"Número do Registro de Exportação"_s);
            if (!NumeroREValido(d.nRE))
                alertaInvalido(u"I53"_s, u"nRE"_s, u"Número do Registro de Exportação"_s);
            const QString descChave = u"Chave de acesso das NF-e referenciadas"_s;
            Gerador.wCampo(tcEsp, u"I54"_s, u"chNFe"_s, 44, 44, 1, SomenteNumeros(d.chNFe), descChave);
            if (!ChaveAcessoValidaNFe(SomenteNumeros(d.chNFe)))
                alertaInvalido(u"I54"_s, u"chNFe"_s, descChave);
            Gerador.wCampo(tcDe4, u"I55"_s, u"qExport"_s, 0, 15, 1, d.qExport, u"Qtde Exportada"_s);
            Gerador.wGrupo(u"/exportInd"_s);
        }
        Gerador.wGrupo(u"/detExport"_s);
    }
    alertaOcorrencias(u"I50"_s, u"detExport"_s, prod.detExport.Count(), 500, kDescItem);
}

void TNFeW::gerarRastro(const TProd &prod)
{
    for (int i = 0; i < prod.rastro.Count(); ++i) {
        const TRastroCollectionItem &r = prod.rastro[i];
        Gerador.wGrupo(u"rastro"_s, u"I80"_s);
        Gerador.wCampo(tcStr, u"I81"_s, u"nLote"_s, 1, 20, 1, r.nLote, u"Número do Lote do medicamento"_s);
        Gerador.wCampo(tcDe3, u"I82"_s, u"qLote"_s, 0, 11, 1, r.qLote, u"Quantidade de produto no Lote do medicamento"_s);
        Gerador.wCampo(tcDat, u"I83"_s, u"dFab"_s, 10, 10, 1, r.dFab, u"Data de fabricação"_s);
        Gerador.wCampo(tcDat, u"I84"_s, u"dVal"_s, 10, 10, 1, r.dVal, u"Data de validade"_s);
        Gerador.wCampo(tcStr, u"I85"_s, u"cAgreg"_s, 1, 20, 0, r.cAgreg, u"Código de Agregação"_s);
        Gerador.wGrupo(u"/rastro"_s);
    }
    alertaOcorrencias(u"I80"_s, u"rastro"_s, prod.rastro.Count(), 500, kDescItem);
}

void TNFeW::gerarVeicProd(const TveicProd &v)
{
    const bool v2 = NFe.infNFe.Versao >= 2;
    Gerador.wGrupo(u"veicProd"_s, u"J01"_s);
    Gerador.wCampo(tcStr, u"J02"_s, u"tpOp"_s, 1, 1, 1, TipoOperacaoToStr(v.tpOP), u"Tipo da operação"_s);
    Gerador.wCampo(tcStr, u"J03"_s, u"chassi"_s, 17, 17, 1, v.chassi, u"Número do chassi"_s);
    Gerador.wCampo(tcStr, u"J04"_s, u"cCor"_s, 1, 4, 1, v.cCor, u"Cor do Veículo"_s);
    Gerador.wCampo(tcStr, u"J05"_s, u"xCor"_s, 1, 40, 1, v.xCor, u"Descrição da Cor"_s);
    Gerador.wCampo(tcStr, u"J06"_s, u"pot"_s, 1, 4, 1, v.pot, u"Potência Motor"_s);
    if (v2)
        Gerador.wCampo(tcStr, u"J07"_s, u"cilin"_s, 1, 4, 1, v.Cilin, u"Cilindradas"_s);
    else
        Gerador.wCampo(tcStr, u"J07"_s, u"CM3"_s, 4, 4, 1, v.Cilin, u"Cilindradas"_s);
    Gerador.wCampo(tcStr, u"J08"_s, u"pesoL"_s, 0, 9, 1, v.pesoL, u"Peso Líquido (em kg)"_s);
    Gerador.wCampo(tcStr, u"J09"_s, u"pesoB"_s, 0, 9, 1, v.pesoB, u"Peso Bruto (em kg)"_s);
    Gerador.wCampo(tcStr, u"J10"_s, u"nSerie"_s, 0, 9, 1, v.nSerie, u"Número de série"_s);
    Gerador.wCampo(tcStr, u"J11"_s, u"tpComb"_s, 1, 2, 1, v.tpComb, u"Tipo de combustível"_s);
    Gerador.wCampo(tcStr, u"J12"_s, u"nMotor"_s, 0, 21, 1, v.nMotor, u"Número de Motor"_s);
    if (v2)
        Gerador.wCampo(tcStr, u"J13"_s, u"CMT"_s, 1, 9, 1, v.CMT, u"Capacidade Máxima de Tração"_s);
    else
        Gerador.wCampo(tcStr, u"J13"_s, u"CMKG"_s, 9, 9, 1, v.CMT, u"Capacidade Máxima de Tração"_s);
    Gerador.wCampo(tcStr, u"J14"_s, u"dist"_s, 0, 4, 1, v.dist, u"Distância entre os eixos"_s);
    Gerador.wCampo(tcInt, u"J16"_s, u"anoMod"_s, 0, 4, 1, v.anoMod, u"Ano do Modelo de Fabricação"_s);
    Gerador.wCampo(tcInt, u"J17"_s, u"anoFab"_s, 0, 4, 1, v.anoFab, u"Ano de Fabricação"_s);
    Gerador.wCampo(tcStr, u"J18"_s, u"tpPint"_s, 0, 1, 1, v.tpPint, u"Tipo de Pintura"_s);
    Gerador.wCampo(tcInt, u"J19"_s, u"tpVeic"_s, 0, 2, 1, v.tpVeic, u"Tipo de Veículo"_s);
    Gerador.wCampo(tcInt, u"J20"_s, u"espVeic"_s, 0, 1, 1, v.espVeic, u"Espécie de veículo"_s);
    Gerador.wCampo(tcStr, u"J21"_s, u"VIN"_s, 0, 1, 1, v.VIN, u"Condição do VIN"_s);
    Gerador.wCampo(tcStr, u"J22"_s, u"condVeic"_s, 0, 1, 1, CondicaoVeiculoToStr(v.condVeic), u"Condições do Veículo"_s);
    Gerador.wCampo(tcStr, u"J23"_s, u"cMod"_s, 0, 6, 1, v.cMod, u"Modelo do Veículo"_s);
    if (v2) {
        Gerador.wCampo(tcStr, u"J24"_s, u"cCorDENATRAN"_s, 0, 2, 1, v.cCorDENATRAN, u"Código da Cor DENATRAN"_s);
        Gerador.wCampo(tcInt, u"J25"_s, u"lota"_s, 1, 3, 1, v.lota, u"Indicador de lotação"_s);
        Gerador.wCampo(tcInt, u"J26"_s, u"tpRest"_s, 1, 1, 1, v.tpRest, u"Restrição"_s);
    }
    Gerador.wGrupo(u"/veicProd"_s);
}

void TNFeW::gerarMed(const TProd &prod)
{
    for (int i = 0; i < prod.med.Count(); ++i) {
        const TmedCollectionItem &m = prod.med[i];
        Gerador.wGrupo(u"med"_s, u"K01"_s);
        if (versaoMinima(ve400)) {
            const QString desc = u"Código de Produto da ANVISA"_s;
            Gerador.wCampo(tcStr, u"K01a"_s, u"cProdANVISA"_s, 6, 13, 1, m.cProdANVISA, desc);
            if (m.cProdANVISA.size() == 6 && m.cProdANVISA != u"ISENTO")
                Gerador.wAlerta(u"K01a"_s, u"cProdANVISA"_s, desc, u"Valor inválido."_s);
            Gerador.wCampo(tcStr, u"K01b"_s, u"xMotivoIsencao"_s, 1, 255, 0, m.xMotivoIsencao, desc);
        } else {
            Gerador.wCampo(tcStr, u"K02"_s, u"nLote"_s, 1, 20, 1, m.nLote, u"Número do Lote do medicamento"_s);
            Gerador.wCampo(tcDe3, u"K03"_s, u"qLote"_s, 0, 11, 1, m.qLote, u"Quantidade de produto no Lote do medicamento"_s);
            Gerador.wCampo(tcDat, u"K04"_s, u"dFab"_s, 10, 10, 1, m.dFab, u"Data de fabricação"_s);
            Gerador.wCampo(tcDat, u"K05"_s, u"dVal"_s, 10, 10, 1, m.dVal, u"Data de validade"_s);
        }
        Gerador.wCampo(tcDe2, u"K06"_s, u"vPMC"_s, 0, 15, 1, m.vPMC, u"Preço Máximo ao Consumidor"_s);
        Gerador.wGrupo(u"/med"_s);
    }
    alertaOcorrencias(u"K01"_s, u"med"_s, prod.med.Count(), versaoMinima(ve400) ? 1 : 500, kDescItem);
}

void TNFeW::gerarArma(const TProd &prod)
{
    for (int i = 0; i < prod.arma.Count(); ++i) {
        const TarmaCollectionItem &a = prod.arma[i];
        Gerador.wGrupo(u"arma"_s, u"L01"_s);
        Gerador.wCampo(tcStr, u"L02"_s, u"tpArma"_s, 1, 1, 1, TipoArmaToStr(a.tpArma), u"Indicador do tipo de arma de fogo"_s);
        Gerador.wCampo(tcStr, u"L03"_s, u"nSerie"_s, 1, 15, 1, a.nSerie, u"Número de série"_s);
        Gerador.wCampo(tcStr, u"L04"_s, u"nCano"_s, 1, 15, 1, a.nCano, u"Numero de série do cano"_s);
        Gerador.wCampo(tcStr, u"L05"_s, u"descr"_s, 1, 256, 1, a.descr, u"Descrição completa"_s);
        Gerador.wGrupo(u"/arma"_s);
    }
    alertaOcorrencias(u"L01"_s, u"arma"_s, prod.arma.Count(), 500, kDescItem);
}

} // namespace docfiscal
