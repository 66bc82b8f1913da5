// The import menu, the remove-by-barcode dialog, the price entry and the NFC-e reprint list.
#include "sale/DialogosPDV.h"

#include "core/Dados.h"
#include "fiscal/DmNFe.h"
#include "sale/PDV.h"

#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/base/Format.h"
#include "platform/dialogs/Dialogs.h"

namespace sale {

using base::Currency;

// Holds the logic of four small sale-screen dialogs. The import menu maps a key to a page number;
// the barcode dialog positions the sale's item list and has the sale screen delete; the price
// dialog yields a price only when it was concluded and its text parses. The reprint dialog runs in
// order: the constructor prepares the query, FormShow fills the dates, Pesquisar opens the list,
// and Imprimir reloads the chosen receipt and hands it to imprime.
int TfrmImportarPDV::paginaDaTecla(int tecla)
{
    switch (tecla) {
    case Qt::Key_F2: return 0;
    case Qt::Key_F3: return 1;
    case Qt::Key_F4: return 2;
    case Qt::Key_F5: return 4; // the web orders' page is not offered here
    default: return -1;
    }
}

void TFrmRemoveProduto::RemoveItem()
{
    const QString codigo = edtCodBarra.toUpper();
    edtCodBarra.clear();
    db::Query &itens = m_pdv.qryItem;
    // An empty code is not searched, since it would match an item stored without a barcode. On a
    // match the loop stops with the cursor on that row, which matters because excluiItem is not
    // told which item to take.
    bool achou = false;
    if (itens.active() && !codigo.isEmpty())
        for (itens.first(); !itens.eof(); itens.next())
            if (itens.fieldByName(QStringLiteral("COD_BARRA")).asString() == codigo) {
                achou = true;
                break;
            }
    if (!achou) {
        ui::dialogs().warning(QStringLiteral(" Produto não encontrado "));
        return;
    }
    m_pdv.excluiItem();
}

std::optional<Currency> Tfrmdesconhecido::resultado() const
{
    if (!m_concluido)
        return std::nullopt;
    Currency valor;
    if (!Currency::tryParse(edtPreco, valor))
        return std::nullopt;
    return valor;
}

TfrmReimprimir::TfrmReimprimir(core::TDados &dados) : qryNFCe(dados.Conexao), m_dados(dados)
{
    // The left join keeps receipts whose customer is not in PESSOA; their RAZAO comes back null.
    qryNFCe.setSql(QStringLiteral("select N.CODIGO, N.NUMERO, N.DATA_EMISSAO, P.RAZAO, N.TOTAL from NFCE_MASTER N "
                                  "left join PESSOA P on P.CODIGO=N.ID_CLIENTE "
                                  "where N.DATA_EMISSAO between :INICIO and :FIM and N.SITUACAO in ('T', 'O') "
                                  "order by N.NUMERO desc"));
    // The receipt is printed by the fiscal print service of the program.
    imprime = [](const QString &xml, const QString &situacao, const QString &tipo, base::Currency f, base::Currency m,
                 base::Currency e) {
        // The service is looked up at print time, not when the dialog is built, so the list can be
        // searched without it and just the printing fails.
        if (!fiscal::dmNFe)
            throw base::Error(QStringLiteral("A impressão de NFC-e não está disponível."));
        fiscal::dmNFe->ImprimirNFe(xml, situacao, tipo, f, m, e);
    };
}

void TfrmReimprimir::FormShow()
{
    edtDataInicial = edtDataFinal = base::Clock::today().toString(QStringLiteral("dd/MM/yyyy"));
}

void TfrmReimprimir::Pesquisar()
{
    const QDate inicio = QDate::fromString(edtDataInicial, QStringLiteral("dd/MM/yyyy"));
    const QDate fim = QDate::fromString(edtDataFinal, QStringLiteral("dd/MM/yyyy"));
    // Both dates are checked before the list is closed, so a typing error leaves the previous
    // result open.
    if (!inicio.isValid() || !fim.isValid())
        throw base::Error(QStringLiteral("Informe uma data válida."));
    qryNFCe.close();
    qryNFCe.paramByName(QStringLiteral("INICIO")).setAsDate(inicio);
    qryNFCe.paramByName(QStringLiteral("FIM")).setAsDate(fim);
    qryNFCe.open();
}

void TfrmReimprimir::Imprimir()
{
    if (!qryNFCe.active() || qryNFCe.isEmpty())
        return;
    if (qryNFCe.fieldByName(QStringLiteral("NUMERO")).asInteger() == 0)
        throw base::Error(QStringLiteral("Informe o número da NFC-e"));
    // Numbers repeat across series and companies: the chosen row is read by its own key.
    db::Query nota(m_dados.Conexao);
    // The list query does not carry the XML or the taxes, so they are fetched here for the one
    // receipt to be printed.
    nota.setSql(QStringLiteral("select XML, SITUACAO, TRIB_FED, TRIB_MUN, TRIB_EST from NFCE_MASTER where CODIGO=:C"));
    nota.paramByName(QStringLiteral("C")).setAsInteger(qryNFCe.fieldByName(QStringLiteral("CODIGO")).asInteger());
    nota.open();
    if (nota.isEmpty())
        throw base::Error(QStringLiteral("NFC-e não encontrado!"));
    if (!imprime)
        throw base::Error(QStringLiteral("A impressão de NFC-e não está disponível."));
    const auto valor = [&nota](const char *c) { return nota.fieldByName(QString::fromLatin1(c)).asCurrency(); };
    imprime(nota.fieldByName(QStringLiteral("XML")).asString(), nota.fieldByName(QStringLiteral("SITUACAO")).asString(),
            QStringLiteral("NFCe"), valor("TRIB_FED"), valor("TRIB_MUN"), valor("TRIB_EST"));
}

} // namespace sale
