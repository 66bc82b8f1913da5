// Builders of the CF-e models the CF-e tests share: a sale as the point of sale hands it to the
// device, and the same sale as the device returns it.
#pragma once

#include "documents/model/CFe.h"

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

} // namespace cfetestes
