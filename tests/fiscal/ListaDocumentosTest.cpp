// The fiscal-document list base driven by both of its lists, the NF-e list and the NFC-e screen,
// through the base alone: the column-title click, the search caption, the current row and the
// total, the marking of voided numbers; and the windows' base reading the period and the search
// text into the logic before each handler.
#include "ConsNFeFixture.h"

#include "fiscal/ListaDocumentos.h"
#include "fiscal/Situacao.h"
#include "fiscal/ui/ConsNFeForm.h"
#include "fiscal/ui/NFCeForm.h"

#include "platform/db/Query.h"
#include "platform/ui/Edits.h"

#include <QDateEdit>
#include <QTabBar>
#include <QTest>

#include <functional>

using namespace fiscaltest;

namespace {

// One list as the base sees it, and what its document kind stores.
struct Caso {
    const char *nome;
    // Not owned: the fixture holds the list, so a Caso must not outlive the test that asked for
    // it.
    fiscal::ListaDocumentos *lista;
    // Table and column names are joined into the SQL text because names cannot be bound as
    // parameters. chaveDoDetalhe is the item table's column that holds the CODIGO of the document.
    QString tabela, detalhe, chaveDoDetalhe;
    QString propria, pendente, inutilizada; // an authorised, a not yet sent and a voided status
    int abaPropria;                         // the tab listing authorised documents
    // modelo is what a placeholder must carry in MODELO; rotulo is the part of the search caption
    // that stands before the column title.
    QString modelo, rotulo;
    // Stores a document with one item in the given status and returns its CODIGO, which is not the
    // number passed in.
    std::function<int(int numero, const QString &situacao)> documento;
};

class ListaDocumentosTeste : public ConsNFeTeste {
protected:
    // Pairs each list with its own tables, statuses and tab, so one test body runs over both. The
    // functions capture the fixture and store nothing until a test calls them.
    QList<Caso> casos()
    {
        return {
            {"NF-e", lista.get(), u"NFE_MASTER"_s, u"NFE_DETALHE"_s, u"FKNFE"_s, fiscal::SituacaoNFe::Transmitida,
             fiscal::SituacaoNFe::Aberta, fiscal::SituacaoNFe::Inutilizada, 1, u"55"_s, u"F5 | Localizar <<"_s,
             [this](int numero, const QString &situacao) { return nota(numero, situacao, {{1, 2}}); }},
            {"NFC-e", tela.get(), u"NFCE_MASTER"_s, u"NFCE_DETALHE"_s, u"FKVENDA"_s, fiscal::SituacaoNFCe::Transmitido,
             fiscal::SituacaoNFCe::Gravado, fiscal::SituacaoNFCe::Inutilizado, 0, u"65"_s, u"Localizar <<"_s,
             [this](int numero, const QString &situacao) {
                 return recibo(numero, situacao, {{1, u"2"_s, u"10"_s}});
             }},
        };
    }
    // Looks up by number and company, without the series, so a test must not store the same number
    // twice. The text is trimmed because trailing blanks would spoil the comparison with the
    // status constants.
    QString situacao(const Caso &c, int numero)
    {
        return valor(u"select SITUACAO from "_s + c.tabela + u" where NUMERO = :N and FKEMPRESA = :E"_s,
                     {{u"N"_s, numero}, {u"E"_s, dados->idEmpresa}})
            .toString()
            .trimmed();
    }
    // For queries that give one number; a NULL or unreadable value counts as 0.
    int linhas(const QString &sql, const QVariantMap &p = {}) { return valor(sql, p).toInt(); }
};

TEST_F(ListaDocumentosTeste, ColumnClick_TurnsTheOrderAroundAndIgnoresAColumnTheListLacks)
{
    for (const Caso &c : casos()) {
        SCOPED_TRACE(c.nome);
        fiscal::ListaDocumentos &l = *c.lista;
        // Sets a known start, so the result does not depend on how each list opens. From column 0
        // ascending, the clicks on column 1 give ascending, descending, ascending and descending.
        l.idx = 0;
        l.vOrdem = u" ASC"_s;
        l.ClicaColuna(1);
        EXPECT_EQ(l.idx, 1);
        EXPECT_EQ(l.vOrdem, u" ASC"_s) << "another column starts ascending";
        EXPECT_EQ(l.lblLocalizar(), c.rotulo + l.titulos().at(1) + u">>"_s);
        l.ClicaColuna(1);
        EXPECT_EQ(l.vOrdem, u" DESC"_s);
        l.ClicaColuna(1);
        EXPECT_EQ(l.vOrdem, u" ASC"_s);
        l.ClicaColuna(1);
        // The two positions just outside the titles. The order was left descending on purpose of
        // the check: a click that wrongly reset it to ascending would show.
        for (int fora : {-1, int(l.titulos().size())}) {
            l.ClicaColuna(fora);
            EXPECT_EQ(l.idx, 1) << fora;
            EXPECT_EQ(l.vOrdem, u" DESC"_s) << fora;
        }
    }
}

TEST_F(ListaDocumentosTeste, CurrentRowAndTotal_FollowTheListAndAreEmptyForAnEmptyTab)
{
    for (const Caso &c : casos()) {
        SCOPED_TRACE(c.nome);
        fiscal::ListaDocumentos &l = *c.lista;
        const int primeiro = c.documento(201, c.propria);
        const int segundo = c.documento(202, c.propria);
        // The blanks around the key are stored so that ChaveAtual has something to strip.
        executa(u"update "_s + c.tabela + u" set CHAVE = :K, TOTAL = 20 where CODIGO = :C"_s,
                {{u"K"_s, u"  CHAVE-202  "_s}, {u"C"_s, segundo}});
        executa(u"update "_s + c.tabela + u" set TOTAL = 15.5 where CODIGO = :C"_s, {{u"C"_s, primeiro}});
        l.Aba = c.abaPropria;
        l.idx = 0;
        l.vOrdem = u" ASC"_s;
        // The search works from the tab, column and order set above, and the documents must be
        // stored before it runs. The total is then 20 + 15.50 = 35.50.
        l.localiza();
        EXPECT_EQ(l.TotalDaLista(), base::Currency::fromString(u"35.50"_s));
        // Puts the cursor on the second document, whichever row the search left current; without
        // it the code and key below would have no known row.
        ASSERT_TRUE(l.lista().locate(u"CODIGO"_s, segundo));
        EXPECT_EQ(l.CodigoAtual(), segundo);
        EXPECT_EQ(l.ChaveAtual(), u"CHAVE-202"_s) << "the key without its blanks";

        l.Pesquisa = u"999999"_s; // no such number
        l.localiza();
        // With no row to stand on, the list answers 0, an empty key and a zero total instead of
        // raising an error.
        EXPECT_EQ(l.CodigoAtual(), 0);
        EXPECT_TRUE(l.ChaveAtual().isEmpty());
        EXPECT_EQ(l.TotalDaLista(), base::Currency());
        l.Pesquisa.clear();
    }
}

TEST_F(ListaDocumentosTeste, Voiding_MarksPendingDocumentsStoresPlaceholdersAndLeavesOwnDocumentsAlone)
{
    for (const Caso &c : casos()) {
        SCOPED_TRACE(c.nome);
        const int autorizado = c.documento(301, c.propria);
        const int pendente = c.documento(302, c.pendente);
        // 303 was never used.
        const QList<int> mantidas = c.lista->MarcaInutilizadas(u"1"_s, 301, 303);
        // Only the numbers left alone are returned: 301 is authorised, while 302 was marked and
        // 303 stored, so neither is reported.
        EXPECT_EQ(mantidas, QList<int>{301});
        EXPECT_EQ(situacao(c, 301), c.propria) << "an authorised document keeps its status";
        EXPECT_EQ(linhas(u"select count(*) from "_s + c.detalhe + u" where "_s + c.chaveDoDetalhe + u" = :C"_s,
                         {{u"C"_s, autorizado}}),
                  1)
            << "and its items";
        EXPECT_EQ(situacao(c, 302), c.inutilizada);
        EXPECT_EQ(situacao(c, 303), c.inutilizada) << "a placeholder for the number never used";
        EXPECT_EQ(linhas(u"select count(*) from "_s + c.tabela + u" where NUMERO = 303 and MODELO = :M and CHAVE = :K"_s,
                         {{u"M"_s, c.modelo}, {u"K"_s, fiscal::ChaveNaoGerada}}),
                  1);
        EXPECT_GE(pendente, 1);
        // Voiding the same range again changes nothing and stores no second placeholder.
        c.lista->MarcaInutilizadas(u"1"_s, 301, 303);
        // After the first call 303 exists as a voided row, so the second finds it instead of
        // adding another.
        EXPECT_EQ(linhas(u"select count(*) from "_s + c.tabela + u" where NUMERO = 303"_s), 1);
    }
}

TEST_F(ListaDocumentosTeste, Windows_ReadThePeriodAndTheSearchTextBeforeEveryHandler)
{
    // These global pointers lead to objects the fixture owns. They are set before the windows are
    // built and cleared at the end, so they do not dangle once the fixture is gone.
    fiscal::dmNFe = nfe.get();
    core::DMEstoque = NFCeTeste::estoque.get();
    fiscalui::NFCeForm nfce(*dados, *nfe, *NFCeTeste::estoque);
    fiscalui::ConsNFeForm nfe55(*dados, *nfe);
    struct Janela {
        const char *nome;
        fiscalui::ListaDocumentosForm *form;
        fiscal::ListaDocumentos *lista;
    };
    for (const Janela &j : {Janela{"NFC-e", &nfce, &nfce.logica()}, Janela{"NF-e", &nfe55, &nfe55.logica()}}) {
        SCOPED_TRACE(j.nome);
        j.form->dtInicial->setDate(QDate(2026, 2, 1));
        j.form->dtFinal->setDate(QDate(2026, 3, 4));
        QDate inicio, fim;
        QString texto;
        // The values are copied inside the handler, which shows that they had reached the logic
        // before it began, not merely after it ended.
        j.form->executaHandler([&] {
            inicio = j.lista->DataInicial;
            fim = j.lista->DataFinal;
            texto = j.lista->Pesquisa;
        });
        EXPECT_EQ(inicio, QDate(2026, 2, 1));
        EXPECT_EQ(fim, QDate(2026, 3, 4));
        EXPECT_TRUE(texto.isEmpty());
        // Typing searches at once, with the text typed; the tab picked shows its documents.
        QTest::keyClicks(j.form->edtLocalizar, u"12"_s);
        EXPECT_EQ(j.lista->Pesquisa, u"12"_s);
        // Checked on both sides: the logic takes the new tab, and the handler does not move the
        // tab bar away from it.
        j.form->abas->setCurrentIndex(2);
        EXPECT_EQ(j.lista->Aba, 2);
        EXPECT_EQ(j.form->abas->currentIndex(), 2);
    }
    fiscal::dmNFe = nullptr;
    core::DMEstoque = nullptr;
}

} // namespace
