// The NF-e import into the open road CT-e, by number and from the hand-written NF-e file, on
// embedded Firebird: the recipient found or created with its dotted CPF/CNPJ and 8-digit postal
// code, the route, the line, the totals over every line and each refusal leaving all as it was.
#include "CTeRodoFixture.h"
#include "ImportarDados.h"

#include "core/Dados.h"
#include "transport/ImportarCTe.h"

#include <gtest/gtest.h>

namespace transporttest {
namespace {

using transport::TImportarCTe;

// Imports NF-e documents into an open CT-e, by number from the database and from XML files, and
// reads back the rows written. The fixture leaves one CT-e with a line of 100.00; a test then adds
// a note or a file, runs TImportarCTe and checks the recipient, the header, the line and the
// totals. Refused imports are framed by two calls to retrato, which must give the same text.
// Amounts are compared as Currency values made by moeda, so "8" and "8.00" count as equal.
base::Currency moeda(const char *texto)
{
    return base::Currency::fromString(QString::fromLatin1(texto));
}

class ImportarCTe : public CTeRodoTest {
protected:
    void SetUp() override
    {
        // The base comes first, since conhecimento() and linha() write through the connection it
        // prepares.
        CTeRodoTest::SetUp();
        cte = conhecimento();
        // A line keyed before the import: the totals take it in as well.
        linha(cte, 90, u"CARGA DIGITADA"_s, u"100.00"_s);
    }
    // The total of 1234.56 is deliberately not the sum of the items, which is 30.00 + 17.50 +
    // 40.00 = 87.50, so a test can tell which one was taken. Product 11 has the largest quantity,
    // 7, yet is neither the first item nor the dearest; product 10 reaches only 3 + 1 = 4 over its
    // two items.
    NotaEmitida nota(int numero, const QString &cnpj = u"45.987.654/0001-10"_s)
    {
        NotaEmitida n;
        n.codigo = numero;
        n.numero = numero;
        n.cliente = 70;
        n.cnpjCliente = cnpj;
        n.total = u"1234.56"_s;
        n.unidade = u"KG"_s;
        n.itens = {{10, u"3"_s, u"10.00"_s}, {11, u"7"_s, u"2.50"_s}, {10, u"1"_s, u"40.00"_s}};
        return n;
    }
    // The document is matched as text, so a row is found only in the exact form it was stored in.
    // An empty map means there is no such recipient.
    QVariantMap destinatario(const QString &cnpj)
    {
        return core::linha(dados->Conexao, u"select * from CTE_DESTINATARIO where CNPJ = :C"_s, {{u"C"_s, cnpj}});
    }
    // What a refused import must leave untouched.
    QString retrato()
    {
        // The two counts run over whole tables, so a row added under some other CT-e shows as
        // well. The header values are those of the fixture's CT-e, whichever one the import aims
        // at. Only the last statement has :C, so only that one gets a value to bind.
        QStringList partes;
        for (const char *sql : {"select count(*) from CTE_DETALHE", "select count(*) from CTE_DESTINATARIO",
                                "select VALOR_CARGA || '/' || QTD || '/' || METRAGEM || '/' || FK_DESTINATARIO || '/' ||"
                                " UFFIM from CTE_MASTER where CODIGO = :C"})
            partes << valor(QString::fromLatin1(sql), QString::fromLatin1(sql).contains(u":C"_s)
                                                          ? QVariantMap{{u"C"_s, cte}}
                                                          : QVariantMap{})
                          .toString();
        return partes.join(u" | "_s);
    }

    int cte = 0;
};

TEST_F(ImportarCTe, ByNumberTakesRouteRecipientMainProductAndUnitKeyAndTotalsEveryLine)
{
    // Keeps the access key, to be compared with the one stored in the imported line.
    const QString chave = emiteNota(dados->Conexao, nota(500));
    const transport::ResultadoImportacao r = TImportarCTe(*dados, cte).PorNumero(1, u"500"_s);
    ASSERT_TRUE(r.importado) << r.mensagem.toStdString();
    EXPECT_FALSE(dados->Conexao.inTransaction()) << "the import committed its one unit of work";
    // Nothing should be left to undo. Had the import not committed, its rows would vanish here and
    // the reads below would fail.
    dados->Conexao.rollback();

    const QVariantMap d = destinatario(u"45.987.654/0001-10"_s);
    ASSERT_FALSE(d.isEmpty()) << "the recipient is created with the dotted CNPJ";
    EXPECT_EQ(d.value(u"PESSOA"_s).toString(), u"JURÍDICA"_s);
    EXPECT_EQ(d.value(u"CEP"_s).toString(), u"01310100"_s);
    EXPECT_EQ(d.value(u"UF"_s).toString(), u"RJ"_s);
    EXPECT_EQ(d.value(u"FK_USUARIO"_s).toInt(), 1);

    const QVariantMap h = core::linha(dados->Conexao, u"select * from CTE_MASTER where CODIGO = :C"_s, {{u"C"_s, cte}});
    EXPECT_EQ(h.value(u"FK_DESTINATARIO"_s).toInt(), d.value(u"CODIGO"_s).toInt());
    EXPECT_EQ(h.value(u"FK_REMETENTE"_s).toInt(), 0);
    // The import by number leaves 1 in this column, the one from XML leaves 0.
    EXPECT_EQ(h.value(u"FKTRANSPORTADOR"_s).toInt(), 1);
    EXPECT_EQ(h.value(u"UFINI"_s).toString(), u"SP"_s);
    // A municipality code starts with its state's two digits, 35 for SP here and 33 for RJ below,
    // so the code and the state have to change together.
    EXPECT_EQ(h.value(u"CODMUNINI"_s).toInt(), 3550308);
    EXPECT_EQ(h.value(u"MUNICIPIOINI"_s).toString(), u"SAO PAULO"_s);
    EXPECT_EQ(h.value(u"UFFIM"_s).toString(), u"RJ"_s);
    EXPECT_EQ(h.value(u"CODMUNFIM"_s).toInt(), 3304557);
    EXPECT_EQ(h.value(u"MINICIPIOFIM"_s).toString(), u"RIO DE JANEIRO"_s);
    EXPECT_EQ(h.value(u"METRAGEM"_s).toString(), u"1"_s) << "KG is stored as its key";
    // 100.00 from the line keyed before plus 1234.56 from the note.
    EXPECT_EQ(h.value(u"VALOR_CARGA"_s).value<base::Currency>(), moeda("1334.56"));
    // 7 from the main product plus 1 from the keyed line. The quantities of the other items, 3 and
    // 1, are left out.
    EXPECT_EQ(h.value(u"QTD"_s).value<base::Currency>(), moeda("8"));
    EXPECT_EQ(h.value(u"RECEBIDO"_s).value<base::Currency>(), moeda("1200")) << "the freight's value is left alone";
    EXPECT_EQ(h.value(u"VALOR_SERVICO"_s).value<base::Currency>(), moeda("1200"));

    const QVariantMap l = core::linha(dados->Conexao, u"select * from CTE_DETALHE where FK_CTE_MASTER = :C and NUMERO = 500"_s,
                                      {{u"C"_s, cte}});
    EXPECT_EQ(l.value(u"CHAVE"_s).toString(), chave);
    EXPECT_EQ(l.value(u"DESCRICAO"_s).toString(), u"PRODUTO 11"_s) << "the product of the largest quantity";
    EXPECT_EQ(l.value(u"QTD"_s).value<base::Currency>(), moeda("7"));
    EXPECT_EQ(l.value(u"PRECO"_s).value<base::Currency>(), moeda("2.50"));
    EXPECT_EQ(l.value(u"UNIDADE"_s).toString(), u"KG"_s);
    // The total of the whole note, although the line shows 7 at 2.50, which would make 17.50.
    // Quantity times price must not be used to work it out again.
    EXPECT_EQ(l.value(u"TOTAL"_s).value<base::Currency>(), moeda("1234.56"));
    EXPECT_EQ(l.value(u"FK_DESTINATARIO"_s).toInt(), d.value(u"CODIGO"_s).toInt());

    // A second NF-e of the same customer, its postal code stored without the leading zero: the
    // recipient is found again, and the totals cover the three lines.
    NotaEmitida n = nota(501, u"45987654000110"_s);
    // Chosen to give a round sum: 100.00 + 1234.56 + 65.44 = 1400.00.
    n.total = u"65.44"_s;
    emiteNota(dados->Conexao, n);
    // The blanks around the number are ignored, so " 501 " finds note 501.
    ASSERT_TRUE(TImportarCTe(*dados, cte).PorNumero(1, u" 501 "_s).importado);
    // This note brings the CNPJ without punctuation. It has to be dotted before the search, or the
    // same customer would get a second row.
    EXPECT_EQ(contaLinhas(u"select 1 from CTE_DESTINATARIO where CNPJ = '45.987.654/0001-10'"_s), 1);
    EXPECT_EQ(contaLinhas(u"select 1 from CTE_DETALHE where FK_CTE_MASTER = :C"_s, {{u"C"_s, cte}}), 3);
    EXPECT_EQ(coluna(cte, u"VALOR_CARGA"_s).value<base::Currency>(), moeda("1400.00"));
    // 1 from the keyed line and 7 from each of the two notes.
    EXPECT_EQ(coluna(cte, u"QTD"_s).value<base::Currency>(), moeda("15"));
}

TEST_F(ImportarCTe, ProductUnitsBecomeTheCargoUnitKeys)
{
    // Upper and lower case give the same key, L and LT share one, and UN and CX both become 3.
    const std::pair<const char *, const char *> casos[] = {{"KG", "1"}, {"kg", "1"}, {"TON", "2"}, {"L", "4"},
                                                           {"LT", "4"}, {"M3", "0"}, {"UN", "3"}, {"CX", "3"}};
    for (const auto &[unidade, chave] : casos)
        EXPECT_EQ(transport::UnidadeCargaImportada(QString::fromLatin1(unidade)), QString::fromLatin1(chave)) << unidade;

    // The conversion is also followed through a whole import, to show that its result is what
    // reaches METRAGEM.
    NotaEmitida n = nota(600);
    n.unidade = u"TON"_s;
    emiteNota(dados->Conexao, n);
    ASSERT_TRUE(TImportarCTe(*dados, cte).PorNumero(1, u"600"_s).importado);
    EXPECT_EQ(coluna(cte, u"METRAGEM"_s).toString(), u"2"_s);
}

TEST_F(ImportarCTe, DocumentsAndPostalCodesAsTheRegistryKeepsThem)
{
    // Eleven digits take the CPF form and fourteen the CNPJ form, and a document already dotted
    // comes back unchanged. Any other length here, twelve digits or none, gives an empty string.
    EXPECT_EQ(transport::DocumentoFormatado(u"52998224725"_s), u"529.982.247-25"_s);
    EXPECT_EQ(transport::DocumentoFormatado(u"45987654000110"_s), u"45.987.654/0001-10"_s);
    EXPECT_EQ(transport::DocumentoFormatado(u"45.987.654/0001-10"_s), u"45.987.654/0001-10"_s);
    EXPECT_EQ(transport::DocumentoFormatado(u"459876540001"_s), QString());
    EXPECT_EQ(transport::DocumentoFormatado(QString()), QString());
    EXPECT_EQ(transport::PessoaDoDocumento(u"529.982.247-25"_s), u"FÍSICA"_s);
    // Seven digits get a zero in front and a hyphen is dropped. A lone "0" counts as no postal
    // code and does not become eight zeros.
    EXPECT_EQ(transport::CEPImportado(u"1310100"_s), u"01310100"_s);
    EXPECT_EQ(transport::CEPImportado(u"01310-100"_s), u"01310100"_s);
    EXPECT_EQ(transport::CEPImportado(u"0"_s), QString());
}

TEST_F(ImportarCTe, EachRefusalByNumberSaysWhyAndWritesNothing)
{
    // Note 700 is sound. It is refused below only because of the company, the CT-e or the CFOP
    // given with it, and its import at the end proves that.
    emiteNota(dados->Conexao, nota(700));
    NotaEmitida cancelada = nota(701);
    cancelada.situacao = u"3"_s;
    emiteNota(dados->Conexao, cancelada);
    // Despite the punctuation there are only twelve digits, too many for a CPF and too few for a
    // CNPJ.
    NotaEmitida semDocumento = nota(702, u"459.876.540-001"_s);
    semDocumento.cliente = 71;
    emiteNota(dados->Conexao, semDocumento);
    const QString jaUsada = emiteNota(dados->Conexao, nota(703));
    const int transmitido = conhecimento({{u"SITUACAO"_s, u"T"_s}});
    // Note 703 counts as used because its key stands in a line of another CT-e, one already
    // transmitted.
    linha(transmitido, 703, u"CARGA"_s, u"10.00"_s, jaUsada);
    // Works whether or not CFOP 5932 exists already: a matching row is updated, otherwise one is
    // inserted. Either way it ends up inactive.
    executa(u"update or insert into CFOP (CODIGO, DESCRICAO, ATIVO) values (5932, 'INATIVO', 'N') matching (CODIGO)"_s);
    const int inativo = conhecimento({{u"CFOP"_s, 5932}});

    struct Caso {
        const char *nome;
        int cte; // 0: the open CT-e of the fixture
        int empresa;
        QString numero, mensagem;
    };
    // An inactive CFOP is answered as one not found, and "7O0", with a letter O, gets the same
    // message as a number that does not exist.
    const Caso casos[] = {
        {"blank number", 0, 1, u"  "_s, u"Digite o número da Nota"_s},
        {"no such number", 0, 1, u"799"_s, u"Nota não foi encontrada ou não foi gerada por este emitente!"_s},
        {"another company's number", 0, 2, u"700"_s, u"Nota não foi encontrada ou não foi gerada por este emitente!"_s},
        {"not a number", 0, 1, u"7O0"_s, u"Nota não foi encontrada ou não foi gerada por este emitente!"_s},
        {"cancelled", 0, 1, u"701"_s, u"A Nota 701 não está autorizada (CANCELADA) e não pode ser importada!"_s},
        {"document of 12 digits", 0, 1, u"702"_s, transport::MensagemDocumentoInvalido(u"459.876.540-001"_s)},
        {"in a transmitted CT-e", 0, 1, u"703"_s, u"Nota já foi cadastrada!"_s},
        {"CT-e transmitted", transmitido, 1, u"700"_s, u"Só é possível importar notas em um CTe aberto!"_s},
        {"inactive CFOP", inativo, 1, u"700"_s, u"CFOP não encontrado!"_s},
    };
    for (const Caso &c : casos) {
        const int alvo = c.cte ? c.cte : cte;
        const QString antes = retrato();
        // Two cases aim at another CT-e, whose header retrato does not read, so it is compared on
        // its own. The coalesce is needed because joining a NULL with || makes the whole result
        // NULL.
        const QString cabecalho = coluna(alvo, u"coalesce(FK_DESTINATARIO, 0) || UFFIM || METRAGEM"_s).toString();
        const transport::ResultadoImportacao r = TImportarCTe(*dados, alvo).PorNumero(c.empresa, c.numero);
        EXPECT_FALSE(r.importado) << c.nome;
        EXPECT_EQ(r.mensagem, c.mensagem) << c.nome;
        EXPECT_EQ(retrato(), antes) << c.nome;
        EXPECT_EQ(coluna(alvo, u"coalesce(FK_DESTINATARIO, 0) || UFFIM || METRAGEM"_s).toString(), cabecalho) << c.nome;
    }
    // Guards against the refused twelve-digit note leaving behind a recipient whose document came
    // out empty.
    EXPECT_TRUE(destinatario(u""_s).isEmpty()) << "no recipient with an empty document was made";
    EXPECT_TRUE(TImportarCTe(*dados, cte).PorNumero(1, u"700"_s).importado) << "the authorised one still goes in";
}

TEST_F(ImportarCTe, FromXmlReadsTheNFeThroughTheComponent)
{
    // The name contains blanks on purpose, so the path has to be passed on whole.
    const QString arquivo = arquivoDeDados(u"nfe-importacao.xml"_s, pasta.path(), u"nota de venda.xml"_s);
    const transport::ResultadoImportacao r = TImportarCTe(*dados, cte).PorXML(arquivo);
    ASSERT_TRUE(r.importado) << r.mensagem.toStdString();

    const QVariantMap d = destinatario(u"45.987.654/0001-10"_s);
    ASSERT_FALSE(d.isEmpty());
    EXPECT_EQ(d.value(u"PESSOA"_s).toString(), u"JURÍDICA"_s);
    EXPECT_EQ(d.value(u"CEP"_s).toString(), u"01310100"_s) << "the leading zero is kept";
    // The expected text is exactly 50 characters long and stops in the middle of the name.
    EXPECT_EQ(d.value(u"NOME"_s).toString(), u"DISTRIBUIDORA PAULISTANA DE ALIMENTOS E BEBIDAS DO"_s)
        << "a longer name is cut to the column";
    EXPECT_EQ(d.value(u"ID_CIDADE"_s).toInt(), 3304557);
    EXPECT_EQ(d.value(u"IE"_s).toString(), u"86123457"_s);

    const QVariantMap h = core::linha(dados->Conexao, u"select * from CTE_MASTER where CODIGO = :C"_s, {{u"C"_s, cte}});
    EXPECT_EQ(h.value(u"FKTRANSPORTADOR"_s).toInt(), 0);
    EXPECT_EQ(h.value(u"FK_DESTINATARIO"_s).toInt(), d.value(u"CODIGO"_s).toInt());
    EXPECT_EQ(h.value(u"UFFIM"_s).toString(), u"RJ"_s);
    EXPECT_EQ(h.value(u"CODMUNFIM"_s).toInt(), 3304557);
    // 0 is a real key here, the one for M3, so it must not be treated as an empty unit.
    EXPECT_EQ(h.value(u"METRAGEM"_s).toString(), u"0"_s) << "M3 is stored as its key";
    EXPECT_EQ(h.value(u"VALOR_CARGA"_s).value<base::Currency>(), moeda("1334.50"));
    // 1 from the keyed line plus 1 from the note: from XML the note enters as a single unit priced
    // at its total, unlike the import by number, which takes the main product's quantity and
    // price.
    EXPECT_EQ(h.value(u"QTD"_s).value<base::Currency>(), moeda("2"));
    EXPECT_EQ(h.value(u"RECEBIDO"_s).value<base::Currency>(), moeda("1200"));

    const QVariantMap l = core::linha(dados->Conexao, u"select * from CTE_DETALHE where FK_CTE_MASTER = :C and NUMERO = 321"_s,
                                      {{u"C"_s, cte}});
    // Digits 26 to 34 of an NF-e key hold the note's number, here 000000321, which agrees with the
    // NUMERO the line was found by.
    EXPECT_EQ(l.value(u"CHAVE"_s).toString(), u"35260311444777000161550010000003211100003213"_s);
    EXPECT_EQ(l.value(u"DESCRICAO"_s).toString(), u"FEIJAO CARIOCA"_s) << "the last item's description";
    EXPECT_EQ(l.value(u"PRECO"_s).value<base::Currency>(), moeda("1234.50"));
    EXPECT_EQ(l.value(u"TOTAL"_s).value<base::Currency>(), moeda("1234.50"));

    // A person as recipient: the dotted CPF and "FÍSICA".
    const QString cpf = arquivoDeDados(u"nfe-importacao.xml"_s, pasta.path(), u"cpf.xml"_s,
                                       {{u"<CNPJ>45987654000110</CNPJ>"_s, u"<CPF>52998224725</CPF>"_s}});
    ASSERT_TRUE(TImportarCTe(*dados, cte).PorXML(cpf).importado);
    // The column named CNPJ holds the dotted CPF too, so a person is looked up in the same way as
    // a company.
    EXPECT_EQ(destinatario(u"529.982.247-25"_s).value(u"PESSOA"_s).toString(), u"FÍSICA"_s);
    // The changed file differs only in the recipient's document, so its amount is the same: 100.00
    // + 1234.50 + 1234.50 = 2569.00.
    EXPECT_EQ(coluna(cte, u"VALOR_CARGA"_s).value<base::Currency>(), moeda("2569.00"));
}

TEST_F(ImportarCTe, EachRefusalFromXmlSaysWhyAndWritesNothing)
{
    // The CNPJ is replaced by one of twelve digits, which can be neither kind of document.
    const QString doze = arquivoDeDados(u"nfe-importacao.xml"_s, pasta.path(), u"doze.xml"_s,
                                        {{u"<CNPJ>45987654000110</CNPJ>"_s, u"<CNPJ>459876540001</CNPJ>"_s}});
    const QString usada = arquivoDeDados(u"nfe-importacao.xml"_s, pasta.path(), u"usada.xml"_s);
    const int transmitido = conhecimento({{u"SITUACAO"_s, u"T"_s}});
    // The same key as in the XML file, placed in a transmitted CT-e, is what makes the unchanged
    // copy "usada.xml" a note already in use.
    linha(transmitido, 321, u"CARGA"_s, u"10.00"_s, u"35260311444777000161550010000003211100003213"_s);
    QFile lixo(pasta.file(u"lixo.xml"_s));
    ASSERT_TRUE(lixo.open(QIODevice::WriteOnly));
    lixo.write("isto nao e uma nota");
    // Closed before the import so that the text is on disk when the file is read.
    lixo.close();

    // A missing file, an empty path and a folder given as the file all get the same answer.
    const std::pair<QString, QString> casos[] = {
        {pasta.file(u"nao-existe.xml"_s), u"Arquivo Inválido!"_s},
        {QString(), u"Arquivo Inválido!"_s},
        {pasta.path(), u"Arquivo Inválido!"_s},
        {doze, transport::MensagemDocumentoInvalido(u"459876540001"_s)},
        {usada, u"Nota já foi cadastrada!"_s},
    };
    for (const auto &[arquivo, mensagem] : casos) {
        const QString antes = retrato();
        const transport::ResultadoImportacao r = TImportarCTe(*dados, cte).PorXML(arquivo);
        EXPECT_FALSE(r.importado) << arquivo.toStdString();
        EXPECT_EQ(r.mensagem, mensagem) << arquivo.toStdString();
        EXPECT_EQ(retrato(), antes) << arquivo.toStdString();
    }
    // Kept out of the table because the text comes from the component that reads the XML; only its
    // presence is checked, along with the untouched rows.
    const QString antes = retrato();
    const transport::ResultadoImportacao r = TImportarCTe(*dados, cte).PorXML(lixo.fileName());
    EXPECT_FALSE(r.importado);
    EXPECT_FALSE(r.mensagem.isEmpty()) << "the component's own message";
    EXPECT_EQ(retrato(), antes);
}

} // namespace
} // namespace transporttest
