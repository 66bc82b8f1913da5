// "Duplicar" of the NF-e list on a real database: the copy's header and items as another program
// reads them (isql-fb), its number within its own series, and nothing stored when the copy fails.
#include "fiscal/CadNFeFixture.h"

#include "legacy/DuplicaNFe.h"

#include "core/Dados.h"
#include "fiscal/CadNFe.h"

#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

using base::Currency;

namespace {

// Far from the March dates that notaTransmitida writes, so a copy dated today cannot have taken
// its dates from the source.
const QDate kHoje(2026, 12, 18);

// Each test stores its source note through the program's own NF-e class, copies it with
// TDuplicaNFe over the same dados, and then reads the result mostly through isql. That reader has
// its own connection and sees committed data only, so a copy that was never committed would not
// pass.
class Duplica : public cadnfetest::CadNFe {
protected:
    void SetUp() override
    {
        CadNFe::SetUp();
        // Started after the base set-up and ended before the base tear-down, so the fixed time
        // covers the body of the test and not the work of the base class.
        relogio = std::make_unique<base::ClockOverride>(QDateTime(kHoje, QTime(9, 0)));
    }
    void TearDown() override
    {
        relogio.reset();
        CadNFe::TearDown();
    }
    // A note with items of the products (quantity 2 of 30, 1 of 31 ...), then stored as the
    // authority left it: status, key, protocol, XML and emission in March.
    int notaTransmitida(std::initializer_list<std::pair<int, int>> itens, int serie = 1, const char *situacao = "2")
    {
        fiscal::TfrmCadNFe t = novaNota();
        // Must be set before GravaCabecalho, which stores the header.
        t.cabecalho[u"SERIE"_s] = serie;
        EXPECT_TRUE(t.GravaCabecalho());
        for (const auto &[produto, qtd] : itens) {
            fiscal::ItemNFe i = t.NovoItem(produto, Currency::fromUnits(qtd));
            t.GravaItem(i);
        }
        // Written directly, since nothing is transmitted here. It fills the columns that a copy
        // must not inherit, so that their absence in the copy proves something.
        executa(u"update NFE_MASTER set SITUACAO = :s, CHAVE = '35261211222333000181550010000001001000000015', "
                "PROTOCOLO = '135260000000001', XML = '<nfeProc/>', OBSFISCO = 'OBS DO FISCO', DATA_EMISSAO = '2026-03-04', "
                "DATA_SAIDA = '2026-03-04', ENVIO_WHATS_STATUS = 1, PATH_XML_WHATS = '/tmp/x.xml' where CODIGO = :c"_s,
                {{u"s"_s, QString::fromLatin1(situacao)}, {u"c"_s, t.codigoNota}});
        return t.codigoNota;
    }
    QStringList isqlLinhas(const QString &sql) { return testsupport::isql(database().path(), sql); }
    // Gives the last line of the output, trimmed, or an empty string when there is none. A missing
    // row therefore fails a comparison instead of crashing the test.
    QString isqlUm(const QString &sql)
    {
        const QStringList l = isqlLinhas(sql);
        return l.isEmpty() ? QString() : l.last().trimmed();
    }

    std::unique_ptr<base::ClockOverride> relogio;
};

TEST_F(Duplica, TheCopy_NewKeysOpenTodayNextNumberWithoutKeyProtocolOrXml_ItemsInOrder)
{
    const int origem = notaTransmitida({{30, 2}, {31, 1}, {32, 4}});
    // Read before the copy is made, because the copied items must take the keys that follow it.
    const int maiorItem = isqlUm(u"select max(CODIGO) from NFE_DETALHE;"_s).toInt();
    legacy::TDuplicaNFe d(*dados);
    const int nova = d.cxDuplicarClick(origem);
    ASSERT_GT(nova, origem);
    // Joining with a null gives null in SQL, so each column that may be null is wrapped in
    // coalesce; "-" and -1 in the expected text mean null. Number 101 follows the source's 100.
    EXPECT_EQ(isqlUm(u"select SITUACAO || '|' || NUMERO || '|' || SERIE || '|' || DATA_EMISSAO || '|' || DATA_SAIDA || '|' || "
                     "ID_CLIENTE || '|' || CFOP || '|' || FKEMPRESA || '|' || coalesce(CHAVE, '-') || '|' || "
                     "coalesce(PROTOCOLO, '-') || '|' || coalesce(cast(OBSFISCO as varchar(200)), '-') || '|' || coalesce(ENVIO_WHATS_STATUS, -1) || '|' || "
                     "coalesce(PATH_XML_WHATS, '-') || '|' || iif(XML is null, 'sem XML', 'XML') from NFE_MASTER where CODIGO = %1;"_s
                         .arg(nova)),
              u"1|101|1|2026-12-18|2026-12-18|7|5102|1|-|-|-|-1|-|sem XML"_s);
    // The value cannot be foretold here, so the test asks only that it is filled. Empty output
    // also converts to 0 and fails.
    EXPECT_NE(isqlUm(u"select CNF from NFE_MASTER where CODIGO = %1;"_s.arg(nova)).toInt(), 0);
    // The items: new keys after the highest item key, in the source's order, with its item
    // numbers, quantities, prices and taxes.
    const QString colunas = u"ITEM || '|' || ID_PRODUTO || '|' || cast(QTD as numeric(18,3)) || '|' || cast(PRECO as numeric(18,2)) || "
                            "'|' || cast(TOTAL as numeric(18,2)) || '|' || CST || '|' || cast(VALOR_ICMS as numeric(18,2)) || '|' || "
                            "cast(VALOR_COFINS_ICMS as numeric(18,2))"_s;
    // The copies carry their key in front of the compared columns: section 0 is checked against
    // maiorItem + 1 + i, and the rest must equal the source line. The casts fix the number of
    // decimals, so equal amounts give equal text.
    const QStringList copias = isqlLinhas(u"select CODIGO || '|' || %1 from NFE_DETALHE where FKNFE = %2 order by CODIGO;"_s.arg(colunas).arg(nova));
    const QStringList fontes = isqlLinhas(u"select %1 from NFE_DETALHE where FKNFE = %2 order by CODIGO;"_s.arg(colunas).arg(origem));
    ASSERT_EQ(copias.size(), 3) << copias.join(u"\n"_s).toStdString();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const QString copia = copias[i].trimmed();
        EXPECT_EQ(copia.section(u'|', 0, 0).toInt(), maiorItem + 1 + i);
        EXPECT_EQ(copia.section(u'|', 1), fontes[i].trimmed());
    }
    // The source is as it was.
    EXPECT_EQ(isqlUm(u"select SITUACAO || '|' || NUMERO || '|' || CHAVE from NFE_MASTER where CODIGO = %1;"_s.arg(origem)),
              u"2|100|35261211222333000181550010000001001000000015"_s);
    // The source keeps its three items, so they were copied and not moved.
    EXPECT_EQ(contaLinhas(u"select 1 from NFE_DETALHE where FKNFE = :n"_s, {{u"n"_s, origem}}), 3);
}

TEST_F(Duplica, TheCopyIsNumberedInItsOwnSeries)
{
    // The default series 1 has 100 and 101; the source is number 100 of series 2.
    notaTransmitida({{30, 1}});
    const int origem = notaTransmitida({{31, 1}}, 2);
    // Forces the number, so series 2 has a sequence of its own whatever number the program gave
    // the note.
    executa(u"update NFE_MASTER set NUMERO = 100 where CODIGO = :c"_s, {{u"c"_s, origem}});
    const int nova = legacy::TDuplicaNFe(*dados).Duplica(origem);
    EXPECT_EQ(isqlUm(u"select SERIE || '/' || NUMERO from NFE_MASTER where CODIGO = %1;"_s.arg(nova)), u"2/101"_s);
    // The same source again gives 102, not 101: the next number follows the highest one in the
    // series, which is now the first copy, and not the number of the source.
    const int outra = legacy::TDuplicaNFe(*dados).Duplica(origem);
    EXPECT_EQ(isqlUm(u"select SERIE || '/' || NUMERO from NFE_MASTER where CODIGO = %1;"_s.arg(outra)), u"2/102"_s);
}

TEST_F(Duplica, ACancelledNoteWithoutItemsGivesAnOpenNoteWithoutItems)
{
    // The empty list skips the item loop, so the source is a header alone, with status "3".
    const int origem = notaTransmitida({}, 1, "3");
    const int nova = legacy::TDuplicaNFe(*dados).Duplica(origem);
    EXPECT_EQ(isqlUm(u"select SITUACAO from NFE_MASTER where CODIGO = %1;"_s.arg(nova)), u"1"_s);
    EXPECT_EQ(contaLinhas(u"select 1 from NFE_DETALHE where FKNFE = :n"_s, {{u"n"_s, nova}}), 0);
}

TEST_F(Duplica, AFailureWhileCopyingItemsLeavesNoCopy)
{
    // Quantity 7 is the mark the trigger looks for. The item with quantity 1 comes first and
    // passes, so the failure strikes when part of the copy is already written. The trigger is
    // created only after the source is stored, otherwise it would refuse the source's own second
    // item.
    const int origem = notaTransmitida({{30, 1}, {31, 7}});
    // The database refuses the second item's copy, after the header and the first item.
    executa(u"create exception FALHA_COPIA 'item recusado'"_s);
    executa(u"create trigger NFE_DETALHE_RECUSA for NFE_DETALHE before insert as begin "
            "if (new.QTD = 7) then exception FALHA_COPIA; end"_s);
    const int notas = contaLinhas(u"select 1 from NFE_MASTER"_s);
    const int itens = contaLinhas(u"select 1 from NFE_DETALHE"_s);
    EXPECT_THROW(legacy::TDuplicaNFe(*dados).Duplica(origem), std::exception);
    // The isql counts show that nothing was committed. The count on the program's own connection
    // below would also reveal rows still pending in its transaction, so the two together prove a
    // rollback.
    EXPECT_EQ(isqlUm(u"select count(*) from NFE_MASTER;"_s).toInt(), notas);
    EXPECT_EQ(isqlUm(u"select count(*) from NFE_DETALHE;"_s).toInt(), itens);
    EXPECT_EQ(contaLinhas(u"select 1 from NFE_MASTER"_s), notas) << "nor on the program's own connection";
}

TEST_F(Duplica, NothingSelected)
{
    // The expected message is announced before the click that shows it. Key 0 stands for no
    // selection, and the call answers 0 without storing a note.
    dialogos->expectInformation(u"Nenhuma nota fiscal selecionada para duplicar."_s);
    EXPECT_EQ(legacy::TDuplicaNFe(*dados).cxDuplicarClick(0), 0);
    EXPECT_EQ(contaLinhas(u"select 1 from NFE_MASTER"_s), 0);
}

} // namespace
