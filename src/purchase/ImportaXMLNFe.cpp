// The note tables' columns of the issued NF-e importer and its check of the issuer.
#include "purchase/ImportaXMLNFe.h"

#include "core/Consultas.h"
#include "core/Dados.h"
#include "documents/model/NFe.h"
#include "platform/base/Error.h"
#include "platform/base/Text.h"

namespace purchase {

using base::Currency;

namespace {

QVariant moeda(const Currency &c) { return QVariant::fromValue(c); }

// Digits and the CNPJ's letters, upper case: a stored "34.128.745/0001-52" equals "34128745000152".
QString semPontuacao(const QString &documento)
{
    QString r;
    for (const QChar c : documento)
        if (c.isDigit() || (c.isLetter() && c.unicode() < 128))
            r += c.toUpper();
    return r;
}

} // namespace

TfrmImportaXML::Tabelas TfrmImportaXMLNFe::tabelas() const
{
    // The note's statuses are digits: "2" authorised, "3" cancelled, "5" voided.
    return {"NFE_MASTER", "NFE_DETALHE", "FKNFE", QStringLiteral("2"), {QStringLiteral("3"), QStringLiteral("5")}};
}

QString TfrmImportaXMLNFe::bairroCliente(const QString &bairro) const { return base::upperCase(RemoveAcentos(bairro)); }

void TfrmImportaXMLNFe::confereEmitente(const docfiscal::TNFe &nfe)
{
    // Only the shop's own notes are its issued NF-e: a supplier's note belongs to purchases.
    const QString empresa = semPontuacao(core::linha(m_dados.Conexao, QStringLiteral("select CNPJ from EMPRESA where CODIGO = :E"),
                                                     {{QStringLiteral("E"), m_dados.idEmpresa}})
                                             .value(QStringLiteral("CNPJ"))
                                             .toString());
    const QString emitente = semPontuacao(nfe.Emit.CNPJCPF);
    if (emitente.isEmpty() || emitente != empresa)
        throw base::Error(QStringLiteral("A NF-e foi emitida por %1 (%2), não pela empresa: importe-a como compra.")
                              .arg(nfe.Emit.xNome.trimmed(), FormataDocumento(emitente).numero));
}

void TfrmImportaXMLNFe::colunasCabecalho(const docfiscal::TNFe &nfe, QVariantMap &c) const
{
    const docfiscal::TICMSTot &t = nfe.Total.ICMSTot;
    c.insert(QVariantMap{{QStringLiteral("SUBTOTAL"), moeda(t.vProd)},
                         {QStringLiteral("DESCONTO"), moeda(t.vDesc)},
                         {QStringLiteral("FRETE"), moeda(t.vFrete)},
                         {QStringLiteral("SEGURO"), moeda(t.vSeg)},
                         {QStringLiteral("OUTROS"), moeda(t.vOutro)},
                         {QStringLiteral("TOTAL"), moeda(t.vNF)}});
}

void TfrmImportaXMLNFe::colunasItem(const docfiscal::TDetCollectionItem &item, QVariantMap &c) const
{
    TfrmImportaXML::colunasItem(item, c);
    const docfiscal::TProd &p = item.Prod;
    // The note's items hold the line value as TOTAL and its extras beside it.
    c.remove(QStringLiteral("VALOR_ITEM"));
    c.remove(QStringLiteral("VDESCONTO"));
    c.insert(QVariantMap{{QStringLiteral("TOTAL"), moeda(p.vProd)},
                         {QStringLiteral("DESCONTO"), moeda(p.vDesc)},
                         {QStringLiteral("FRETE"), moeda(p.vFrete)},
                         {QStringLiteral("DESPESAS"), moeda(p.vOutro)},
                         {QStringLiteral("SEGURO"), moeda(p.vSeg)},
                         {QStringLiteral("GERA_ES"), QStringLiteral("N")}});
}

} // namespace purchase
