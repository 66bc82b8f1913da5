// "F9 | Agrupar" of the NFC-e screen: quotes and orders gathered in the user's list become one
// saved receipt, re-taxed, paid in cash for its total, made once; a missing IBPT row leaves
// nothing; the receipt is then authorised by the local tax authority like any saved one.
#include "NFCeFixture.h"

#include "fiscal/NFCeAgrupar.h"
#include "fiscal/ui/NFCeAgruparPagina.h"
#include "fiscal/ui/NFCeForm.h"

#include "platform/base/Error.h"
#include "platform/ui/Grid.h"
#include "support/Artifacts.h"
#include "support/Screenshot.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

using namespace fiscaltest;

namespace {

// Turns finished quotes and sales into one receipt and checks the rows left behind, three times by
// driving the logic object directly and once through the screen's own controls. Source documents
// are written by SQL, with orcamento here and venda inherited; adiciona puts them on the list and
// Transmitir uses the list up. The state lies in the database and in the open query of agrupar, so
// the tests that drive it call Abrir before adding anything. Results are read back with plain
// counts, or through isql where whole rows matter.
class NFCeAgrupar : public NFCeTeste {
protected:
    void SetUp() override
    {
        NFCeTeste::SetUp();
        produto(1);
        produto(2, u"DESCRICAO = 'CAFE TORRADO 500G'"_s);
        // The first test expects NUMERO 40 on its receipt, which is this starting number: no
        // receipt exists before it.
        terminal(u"NUMERACAO_INICIAL = 40"_s);
        executa(u"update EMPRESA set ID_CAIXA_GERAL = 1 where CODIGO = 1"_s);
        // Must follow the base SetUp, which creates the tela that is dereferenced here.
        agrupar = std::make_unique<fiscal::TNFCeAgrupar>(*dados, *nfe, *tela);
    }

    // Amounts are decimal text. The discount is for the whole line, not per unit: 2 x 10.00 with
    // 0.50 comes to 19.50.
    struct ItemOrcamento {
        int produto;
        QString qtd, preco, desconto;
    };
    // A finished quote of these items under `codigo`, totals as the quote screen leaves them.
    void orcamento(int codigo, const QList<ItemOrcamento> &itens)
    {
        // The header starts with zero totals and gets its real ones from the item rows in the last
        // statement, so the two cannot disagree.
        executa(u"insert into ORCAMENTO (CODIGO, DATA, FK_CLIENTE, SITUACAO, FKEMPRESA, SUBTOTAL, DESCONTO, TOTAL) "
                "values (:C, '2026-03-04', 1, 'F', 1, 0, 0, 0)"_s,
                {{u"C"_s, codigo}});
        // Items count from 1 within each quote, while their CODIGO runs on across all quotes.
        // TOTAL holds quantity times price before the discount.
        int item = 0;
        for (const ItemOrcamento &i : itens)
            executa(u"insert into ORCAMENTO_ITEM (CODIGO, FK_ORCAMENTO, ITEM, FK_PRODUTO, QTD, PRECO, TOTAL, DESCONTO) values "
                    "((select coalesce(max(CODIGO), 0) + 1 from ORCAMENTO_ITEM), :O, :I, :P, :Q, :PR, :Q * :PR, :D)"_s,
                    {{u"O"_s, codigo}, {u"I"_s, ++item}, {u"P"_s, i.produto}, {u"Q"_s, i.qtd}, {u"PR"_s, i.preco}, {u"D"_s, i.desconto}});
        // The alias o is needed because ORCAMENTO_ITEM has a CODIGO of its own, which an
        // unqualified name would pick. For lines of 18.90 and 20.00 less 0.50 this gives SUBTOTAL
        // 38.90, DESCONTO 0.50 and TOTAL 38.40. A quote without items would get nulls.
        executa(u"update ORCAMENTO o set SUBTOTAL = (select sum(TOTAL) from ORCAMENTO_ITEM where FK_ORCAMENTO = o.CODIGO), "
                "DESCONTO = (select sum(DESCONTO) from ORCAMENTO_ITEM where FK_ORCAMENTO = o.CODIGO), "
                "TOTAL = (select sum(TOTAL - DESCONTO) from ORCAMENTO_ITEM where FK_ORCAMENTO = o.CODIGO) where CODIGO = :C"_s,
                {{u"C"_s, codigo}});
    }
    // Numero is text, as typed by a user. A base::Error from Adicionar passes through, which the
    // first test relies on for its refused quote.
    void adiciona(const QString &tipo, int numero)
    {
        agrupar->Tipo = tipo;
        agrupar->Numero = QString::number(numero);
        agrupar->Adicionar();
    }
    // Walks the logic object's own query rather than a copy, so the current row moves. Rows come
    // in the query's order.
    QStringList lista()
    {
        QStringList l;
        db::Query &q = agrupar->qryDocumentos;
        for (q.first(); !q.eof(); q.next())
            l << q.fieldByName(u"TIPO"_s).asString() + u' ' + q.fieldByName(u"NUMERO"_s).asString();
        return l;
    }
    int conta(const QString &sql) { return valor(sql).toInt(); }
    // isql-fb's reading, as another program would see the rows.
    QStringList isql(const QString &sql) { return testsupport::isql(database().path(), sql); }

    std::unique_ptr<fiscal::TNFCeAgrupar> agrupar;
};

TEST_F(NFCeAgrupar, QuoteAndOrder_OneSavedReceiptOfFiveItems_PaidInCash_MadeOnce_ThenAuthorised)
{
    // The lines come to 10.00, 37.80 - 1.80 = 36.00 and 30.00, so the order totals 76.00.
    const int pedido = venda({{1, u"1"_s, u"10.00"_s}, {2, u"2"_s, u"18.90"_s, u"1.80"_s}, {1, u"3"_s, u"10.00"_s}}, {{u"D"_s, u"76.00"_s}},
                             u"76.00"_s);
    // The quote deliberately takes the order's number, to show that the type and the number
    // together identify a document.
    orcamento(pedido, {{2, u"1"_s, u"18.90"_s, u"0"_s}, {1, u"2"_s, u"10.00"_s, u"0.50"_s}});
    agrupar->Abrir();
    adiciona(fiscal::TNFCeAgrupar::tipoOrcamento(), pedido);
    // The repeated quote is passed over without an error; a throw here would fail the test.
    adiciona(fiscal::TNFCeAgrupar::tipoOrcamento(), pedido);
    adiciona(fiscal::TNFCeAgrupar::tipoPedido(), pedido);
    EXPECT_EQ(lista(), QStringList({u"ORCAMENTO %1"_s.arg(pedido), u"PEDIDO %1"_s.arg(pedido)}))
        << "the same quote once; a quote and an order of one number both";
    // Quote 38.40 plus order 76.00.
    EXPECT_EQ(agrupar->Total(), base::Currency::fromString(u"114.40"_s));

    const int recibo = agrupar->Transmitir();
    EXPECT_TRUE(agrupar->qryDocumentos.isEmpty()) << "the list is used up";
    // FK_VENDA stays null although a sale is among the sources. SITUACAO G is the state from which
    // autoriza sends the receipt further down.
    EXPECT_EQ(isql(u"select SITUACAO, MODELO, SERIE, NUMERO, ID_CLIENTE, FK_CAIXA, FK_VENDA, TIPO_DESCONTO from NFCE_MASTER;"_s),
              QStringList({u"G 65 1 40 1 1 <null> D"_s}));
    // Lines follow the order of the list, the quote's two and then the order's three. Equal
    // products are not merged: product 2 appears as items 1 and 4. VALOR_ITEM is before the
    // discount.
    EXPECT_EQ(isql(u"select ITEM, ID_PRODUTO, QTD, VALOR_ITEM, VDESCONTO, OUTROS, NCM, CST from NFCE_DETALHE order by ITEM;"_s),
              QStringList({u"1 2 1.000 18.90 0.00 0.00 21069090 000"_s, u"2 1 2.000 20.00 0.50 0.00 21069090 000"_s,
                           u"3 1 1.000 10.00 0.00 0.00 21069090 000"_s, u"4 2 2.000 37.80 1.80 0.00 21069090 000"_s,
                           u"5 1 3.000 30.00 0.00 0.00 21069090 000"_s}));
    // TOTAL = sum of VALOR_ITEM - sum of VDESCONTO + sum of OUTROS = 116.70 - 2.30 + 0.
    EXPECT_EQ(isql(u"select SUBTOTAL, DESCONTO, OUTROS, TOTAL, DINHEIRO, TROCO from NFCE_MASTER;"_s),
              QStringList({u"116.70 2.30 0.00 114.40 114.40 0.00"_s}));
    EXPECT_EQ(isql(u"select SITUACAO from ORCAMENTO;"_s), QStringList({u"I"_s})) << "the grouped quote is marked";

    // "Transmitir" again: no second receipt.
    EXPECT_THROW(agrupar->Transmitir(), base::Error);
    EXPECT_EQ(conta(u"select count(*) from NFCE_MASTER"_s), 1);
    EXPECT_THROW(adiciona(fiscal::TNFCeAgrupar::tipoOrcamento(), pedido), base::Error) << "a grouped quote is not listed again";

    // Looks the receipt up by its current SITUACAO and requires it to end as T.
    autoriza(recibo);
    const QString xml = coluna(u"NFCE_MASTER"_s, u"XML"_s, recibo);
    testsupport::guardaArtefato(u"fiscal/NFCeAgrupar-autorizada.xml"_s, xml.toUtf8());
    // The order had its own cash payment of 76.00, so a single detPag of 114.40 shows that source
    // payments are not carried over.
    EXPECT_EQ(xml.count(u"<detPag>"_s), 1) << xml.toStdString();
    EXPECT_TRUE(xml.contains(u"<tPag>01</tPag><vPag>114.40</vPag>"_s)) << xml.toStdString();
}

TEST_F(NFCeAgrupar, MissingIbptRow_NothingCreated_ListAndQuoteUnchanged)
{
    // The fixture stores an IBPT row for NCM 21069090 only, so this product has none.
    produto(3, u"NCM = '99999999', DESCRICAO = 'PRODUTO SEM IBPT'"_s);
    // Quote 7 is valid by itself and is listed before the failing one, so the counts below also
    // show that nothing of it is kept.
    orcamento(7, {{1, u"1"_s, u"10.00"_s, u"0"_s}});
    orcamento(8, {{2, u"1"_s, u"18.90"_s, u"0"_s}, {3, u"1"_s, u"5.00"_s, u"0"_s}});
    agrupar->Abrir();
    adiciona(fiscal::TNFCeAgrupar::tipoOrcamento(), 7);
    adiciona(fiscal::TNFCeAgrupar::tipoOrcamento(), 8);
    // Caught by hand because the exact text matters, including the carriage return inside it.
    // ADD_FAILURE covers the case where nothing is thrown.
    try {
        agrupar->Transmitir();
        ADD_FAILURE() << "grouped without the IBPT row";
    } catch (const base::Error &e) {
        EXPECT_EQ(e.message(), u"NCM do produto 3-PRODUTO SEM IBPT\rNão foi encontrado!"_s);
    }
    EXPECT_EQ(conta(u"select count(*) from NFCE_MASTER"_s), 0);
    EXPECT_EQ(conta(u"select count(*) from NFCE_DETALHE"_s), 0);
    EXPECT_EQ(conta(u"select count(*) from ORCAMENTO where SITUACAO = 'F'"_s), 2);
    EXPECT_EQ(lista(), QStringList({u"ORCAMENTO 7"_s, u"ORCAMENTO 8"_s}));
}

TEST_F(NFCeAgrupar, UnknownNumbers_F9OnlyEmptiesTheUsersList_DeleteAsks)
{
    // Row 90 belongs to user 2 and must survive Abrir; row 91 belongs to user 1 and must be gone,
    // leaving an empty list.
    executa(u"insert into NFCE_DOCUMENTOS (CODIGO, TIPO, NUMERO, ID_USUARIO, TOTAL) values (90, 'PEDIDO', 3, 2, 10)"_s);
    executa(u"insert into NFCE_DOCUMENTOS (CODIGO, TIPO, NUMERO, ID_USUARIO, TOTAL) values (91, 'PEDIDO', 4, 1, 10)"_s);
    agrupar->Abrir();
    EXPECT_EQ(conta(u"select count(*) from NFCE_DOCUMENTOS where ID_USUARIO = 2"_s), 1);
    EXPECT_TRUE(agrupar->qryDocumentos.isEmpty());
    // No quote or order 12 exists. A number that is not numeric gets the same message as an
    // unknown one, not a conversion error.
    const struct {
        QString tipo, numero, mensagem;
    } casos[] = {{fiscal::TNFCeAgrupar::tipoOrcamento(), u"12"_s, u"Orçamento não foi localizado!"_s},
                 {fiscal::TNFCeAgrupar::tipoPedido(), u"12"_s, u"Pedido não foi localizado!"_s},
                 {fiscal::TNFCeAgrupar::tipoOrcamento(), u"doze"_s, u"Orçamento não foi localizado!"_s}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.numero.toStdString());
        agrupar->Tipo = c.tipo;
        agrupar->Numero = c.numero;
        try {
            agrupar->Adicionar();
            ADD_FAILURE() << "added";
        } catch (const base::Error &e) {
            EXPECT_EQ(e.message(), c.mensagem);
        }
    }
    // The list holds just this quote afterwards, so the three refused additions left no row.
    orcamento(7, {{1, u"1"_s, u"10.00"_s, u"0"_s}});
    adiciona(fiscal::TNFCeAgrupar::tipoOrcamento(), 7);
    // The answer is set before the call that asks. With no the row stays, with yes it goes.
    dialogos->expectQuestion(false, u"Deseja excluir DOCUMENTO?"_s);
    agrupar->Excluir();
    EXPECT_EQ(lista().size(), 1);
    dialogos->expectQuestion(true, u"Deseja excluir DOCUMENTO?"_s);
    agrupar->Excluir();
    EXPECT_TRUE(lista().isEmpty());
}

TEST_F(NFCeAgrupar, F9ShowsTheGroupingPage_AddAndTotalOnScreen)
{
    // Qualified because the fixture's member tela hides the inherited function of that name.
    signintest::SigninTest::tela(70, u"MnNFCe"_s, u"NFC-e"_s, 1, 1);
    direito(1, 70, u"SSSS"_s);
    orcamento(7, {{1, u"2"_s, u"10.00"_s, u"0"_s}});
    orcamento(9, {{2, u"1"_s, u"18.90"_s, u"0"_s}});
    dados->aMenu = u"MnNFCe"_s; // the rights are read under the menu key, as the menu opens it
    fiscalui::NFCeForm f(*dados, *nfe, *estoque);
    f.resize(1280, 640);
    f.show();
    QApplication::processEvents();
    ASSERT_TRUE(f.btnAgrupar->isVisible());
    EXPECT_EQ(f.btnAgrupar->text(), u"F9\nImportar Lote"_s);
    // The key goes to the focused control only if that control is in this window, otherwise to the
    // form itself. The cast gives both branches one pointer type.
    QWidget *foco = QApplication::focusWidget();
    QTest::keyClick(foco && foco->window() == &f ? foco : static_cast<QWidget *>(&f), Qt::Key_F9);
    EXPECT_EQ(f.paginas->currentWidget(), f.pgAgrupar);
    EXPECT_EQ(f.pgAgrupar->cbTipo->currentText(), u"ORÇAMENTO"_s);
    for (const char *n : {"7", "9"}) {
        f.pgAgrupar->edtNumero->setText(QString::fromLatin1(n));
        f.pgAgrupar->btnAdicionar->click();
    }
    EXPECT_EQ(f.pgAgrupar->grdDocumentos->model()->rowCount(), 2);
    // 2 x 10.00 + 18.90 = 38.90, shown with a decimal comma.
    EXPECT_EQ(f.pgAgrupar->lblTotal->text(), u"TOTAL  |  38,90"_s);
    testsupport::screenshot(&f, u"fiscal-NFCe-agrupar"_s);
    f.pgAgrupar->btnTransmitir->click();
    EXPECT_EQ(conta(u"select count(*) from NFCE_MASTER where SITUACAO = 'G'"_s), 1);
    EXPECT_EQ(f.pgAgrupar->grdDocumentos->model()->rowCount(), 0);
}

} // namespace
