// Builders of the CF-e models the CF-e tests share: a sale as the point of sale hands it to the
// device, the same sale as the device returns it (also with every group the reader knows), and the
// cancellation of that sale.
#pragma once

#include "documents/model/CFe.h"
#include "documents/model/CFeCanc.h"

#include <QString>

namespace cfetestes {

inline base::Currency moeda(const char *texto)
{
    return base::Currency::fromString(QString::fromLatin1(texto));
}

// One goods item of the Simples Nacional: PIS and COFINS of the Simples, no tax values.
inline docfiscal::cfe::TDetCollectionItem &novoItem(docfiscal::TCFe &cfe, int nItem)
{
    using namespace docfiscal;
    cfe::TDetCollectionItem &det = *cfe.Det.New();
    det.nItem = nItem;
    det.Prod.cProd = QStringLiteral("%1").arg(nItem, 4, 10, QLatin1Char('0'));
    det.Prod.cEAN = QStringLiteral("7891000315507");
    det.Prod.xProd = QStringLiteral("ARROZ TIPO 1 5KG");
    det.Prod.NCM = QStringLiteral("10063021");
    det.Prod.CFOP = QStringLiteral("5.102");
    det.Prod.uCom = QStringLiteral("UN");
    det.Prod.qCom = 2;
    det.Prod.vUnCom = 12.5;
    det.Imposto.vItem12741 = moeda("3.35");
    det.Imposto.ICMS.orig = dfe::oeNacional;
    det.Imposto.ICMS.CSOSN = dfe::csosn102;
    det.Imposto.PIS.CST = dfe::pis49;
    det.Imposto.COFINS.CST = dfe::cof49;
    return det;
}

// The sale of the point of sale at layout `versao`: no buyer, no delivery, one cash payment.
inline void preencherAplicacao(docfiscal::TCFe &cfe, const char *versao = "0.09")
{
    using namespace docfiscal;
    cfe.infCFe.versaoDadosEnt = moeda(versao);
    cfe.ide.CNPJ = QStringLiteral("16716114000172");
    cfe.ide.signAC = QStringLiteral("SGR-SAT SISTEMA DE GESTAO E RETAGUARDA DO SAT");
    cfe.ide.numeroCaixa = 1;
    cfe.Emit.CNPJ = QStringLiteral("11222333000181");
    cfe.Emit.IE = QStringLiteral("123.456.789");
    cfe.Emit.indRatISSQN = dfe::irNao;
    novoItem(cfe, 1);
    cfe.Total.vCFeLei12741 = moeda("3.35");
    cfe::TMPCollectionItem &mp = *cfe.Pagto.New();
    mp.cMP = dfe::mpDinheiro;
    mp.vMP = moeda("30.00");
}

// The same sale as the device signs and returns it, with every group of the full form.
inline void preencherCompleto(docfiscal::TCFe &cfe, const char *versao = "0.09")
{
    using namespace docfiscal;
    preencherAplicacao(cfe, versao);
    cfe.infCFe.versao = moeda(versao);
    cfe.infCFe.versaoSB = 10000;
    cfe.infCFe.ID = QStringLiteral("35170611222333000181590009000012310000011234");
    cfe::Tide &ide = cfe.ide;
    ide.cUF = 35;
    ide.cNF = 123456;
    ide.modelo = 59;
    ide.nserieSAT = 900001231;
    ide.nCFe = 1;
    ide.setEmissao(QDateTime(QDate(2017, 6, 12), QTime(14, 30, 5)));
    ide.cDV = 2;
    ide.tpAmb = dfe::taHomologacao;
    ide.assinaturaQRCODE = QString(344, QLatin1Char('Q'));
    cfe.Emit.xNome = QStringLiteral("MERCADO DE TESTE LTDA");
    cfe.Emit.xFant = QStringLiteral("MERCADO TESTE");
    cfe.Emit.EnderEmit.xLgr = QStringLiteral("RUA DAS FLORES");
    cfe.Emit.EnderEmit.nro = QStringLiteral("7");
    cfe.Emit.EnderEmit.xBairro = QStringLiteral("CENTRO");
    cfe.Emit.EnderEmit.xMun = QStringLiteral("SAO PAULO");
    cfe.Emit.EnderEmit.CEP = 1001000;
    cfe.Emit.cRegTrib = dfe::RTSimplesNacional;
    cfe::TProd &p = cfe.Det[0].Prod;
    p.vProd = moeda("25.00");
    p.vItem = moeda("25.00");
    cfe.Total.ICMSTot.vProd = moeda("25.00");
    cfe.Total.vCFe = moeda("25.00");
    cfe.Pagto.vTroco = moeda("5.00");
    cfe.signature.DigestValue = QStringLiteral("pmE6nQ9b1kM3cV0J5mC3Y2k9c0o2kq1qk3f4l5m6n7o=");
    cfe.signature.SignatureValue = QString(344, QLatin1Char('S'));
    cfe.signature.X509Certificate = QStringLiteral("MIIFzCCA7egAwIBAgIJAKz");
}

// The sale key, the cancellation key and the application signature the cancellation tests use.
inline const QString kChave = QStringLiteral("35170611222333000181590009000012310000011234");
inline const QString kChaveCanc = QStringLiteral("35170611222333000181590009000012320000022341");
inline const QString kSignAC = QString(344, u'A');

// A sale with every group the reader knows: buyer, delivery, service and goods items with every
// tax group, observations, subtotal discount and two payments.
inline void preencherRico(docfiscal::TCFe &cfe, const char *versao)
{
    using namespace docfiscal;
    using namespace dfe;
    using namespace Qt::StringLiterals;
    cfetestes::preencherCompleto(cfe, versao);
    cfe.Emit.IM = u"12345"_s;
    cfe.Emit.cRegTribISSQN = RTISSMEEPP;
    cfe.Emit.cRegTrib = RTRegimeNormal;
    cfe.Emit.EnderEmit.xCpl = u"LOJA & CIA"_s;
    cfe.Dest.CNPJCPF = u"11144477735"_s;
    cfe.Dest.xNome = u"JOSÉ DA SILVA"_s;
    cfe.Entrega.xLgr = u"RUA B"_s;
    cfe.Entrega.nro = u"120"_s;
    cfe.Entrega.xBairro = u"CENTRO"_s;
    cfe.Entrega.xMun = u"SAO PAULO"_s;
    cfe.Entrega.UF = u"SP"_s;
    cfe::TDetCollectionItem &d1 = cfe.Det[0];
    d1.Imposto.ICMS.CST = cst00;
    d1.Imposto.ICMS.pICMS = moeda("18");
    d1.Imposto.ICMS.vICMS = moeda("4.5");
    d1.Imposto.PIS.CST = pis99;
    d1.Imposto.PIS.qBCProd = moeda("2");
    d1.Imposto.PIS.vAliqProd = moeda("0.1");
    d1.Imposto.PIS.vPIS = moeda("0.2");
    d1.Imposto.PISST.vBc = moeda("25");
    d1.Imposto.PISST.pPis = moeda("0.0165");
    d1.Imposto.PISST.vPIS = moeda("0.41");
    d1.Imposto.COFINS.CST = cof01;
    d1.Imposto.COFINS.vBC = moeda("25");
    d1.Imposto.COFINS.pCOFINS = moeda("0.076");
    d1.Imposto.COFINS.vCOFINS = moeda("1.9");
    d1.Imposto.COFINSST.qBCProd = moeda("2");
    d1.Imposto.COFINSST.vAliqProd = moeda("0.3");
    d1.Imposto.COFINSST.vCOFINS = moeda("0.6");
    d1.Prod.vDesc = moeda("1");
    d1.Prod.vRatDesc = moeda("0.5");
    d1.Prod.CEST = u"1234567"_s;
    d1.infAdProd = u"Lote 7"_s;
    for (int i = 1; i <= 2; ++i) {
        cfe::TobsFiscoDetCollectionItem &o = *d1.Prod.obsFiscoDet.New();
        o.xCampoDet = u"Campo %1"_s.arg(i);
        o.xTextoDet = u"Texto %1"_s.arg(i);
    }
    cfe::TDetCollectionItem &comb = cfetestes::novoItem(cfe, 2);
    comb.Prod.EhCombustivel = true;
    comb.Prod.vUnCom = 5.799;
    comb.Prod.vProd = moeda("11.60");
    comb.Prod.vItem = moeda("11.60");
    comb.Prod.cANP = 210203001;
    comb.Imposto.ICMS.CST = cst61;
    cfe::TDetCollectionItem &serv = cfetestes::novoItem(cfe, 3);
    serv.Prod.vProd = moeda("25");
    serv.Prod.vItem = moeda("25");
    cfe::TISSQN &s = serv.Imposto.ISSQN;
    s.cNatOp = 1;
    s.cMunFG = 3550308;
    s.vBC = moeda("25");
    s.vAliq = moeda("5");
    s.vISSQN = moeda("1.25");
    s.cListServ = u"01.01"_s;
    s.indIncFisc = iiSim;
    cfe.Total.ICMSTot.vICMS = moeda("4.5");
    cfe.Total.ISSQNtot.vBC = moeda("25");
    cfe.Total.ISSQNtot.vISS = moeda("1.25");
    cfe.Total.DescAcrEntr.vDescSubtot = moeda("0.5");
    cfe::TMPCollectionItem &cartao = *cfe.Pagto.New();
    cartao.cMP = mpCartaodeCredito;
    cartao.vMP = moeda("20");
    cartao.cAdmC = 4;
    cartao.cAut = u"123456"_s;
    cfe.InfAdic.infCpl = u"Volte  sempre"_s;
    for (auto *lista : {&cfe.InfAdic.obsFisco, &cfe.obsFisco}) {
        cfe::TobsFiscoCollectionItem &o = *lista->New();
        o.xCampo = u"xCampo1"_s;
        o.xTexto = u"texto"_s;
    }
}

// The cancellation request as the point of sale hands it to the device.
inline void preencherCancelamentoPedido(docfiscal::TCFeCanc &canc)
{
    using namespace docfiscal;
    using namespace dfe;
    using namespace Qt::StringLiterals;
    canc.infCFe.chCanc = u"CFe"_s + kChave;
    canc.ide.CNPJ = u"16716114000172"_s;
    canc.ide.signAC = kSignAC;
    canc.ide.numeroCaixa = 2;
}

// The cancellation as the device returns it, every group filled.
inline void preencherCancelamentoCompleto(docfiscal::TCFeCanc &canc, double versao = 0.08)
{
    using namespace docfiscal;
    using namespace dfe;
    using namespace Qt::StringLiterals;
    preencherCancelamentoPedido(canc);
    canc.infCFe.versao = versao;
    canc.infCFe.ID = kChaveCanc;
    canc.infCFe.setEmissao(QDateTime(QDate(2017, 6, 12), QTime(14, 40, 1)));
    cfecanc::Tide &ide = canc.ide;
    ide.cUF = 35;
    ide.cNF = 2341;
    ide.modelo = 59;
    ide.nserieSAT = 900001231;
    ide.nCFe = 2;
    ide.setEmissao(QDateTime(QDate(2017, 6, 12), QTime(14, 30, 5)));
    ide.cDV = 1;
    ide.assinaturaQRCODE = QString(441, u'Q');
    canc.Emit.CNPJ = u"11222333000181"_s;
    canc.Emit.xNome = u"MERCADO DE TESTE LTDA"_s;
    canc.Emit.EnderEmit = {u"RUA DAS FLORES"_s, u"7"_s, {}, u"CENTRO"_s, u"SAO PAULO"_s, 1001000};
    canc.Emit.IE = u"123.456.789"_s;
    canc.Dest.CNPJCPF = u"11144477735"_s;
    canc.Total.vCFe = moeda("25.00");
    canc.signature.DigestValue = u"ZGlnZXN0"_s;
    canc.signature.SignatureValue = u"YXNzaW5hdHVyYQ=="_s;
    canc.signature.X509Certificate = u"Y2VydGlmaWNhZG8="_s;
}

} // namespace cfetestes
