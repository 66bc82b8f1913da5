// "Buscar XML": a supplier's note checked, then staged whole; a refused file keeps the staging.
#include "PurchaseFixture.h"

#include "core/Dados.h"
#include "platform/base/Error.h"
#include "platform/fiscalutil/Documento.h"

namespace purchasetest {
namespace {

using ImportaXml = PurchaseTest;

// Runs the purchase screen's XML import and reads the result back from XML_MASTER, XML_DETAIL and
// PESSOA. Each test writes its notes with arquivo, then either calls importa or queues the dialogs
// by hand before cxImportarClick, as it must when a notice, a No or an exception is expected. Two
// parameterised suites cover the edges: notes that must pass, and files that must be refused with
// the earlier note left staged. Items built here are 5 x 2.50 = 12.50 with 2.25 of ICMS, and the
// expected totals rest on those amounts.
ItemNota item(const QString &codigo, const QString &cfop, const QString &unidade = QStringLiteral("UN"))
{
    ItemNota i;
    i.cProd = codigo;
    i.CFOP = cfop;
    i.uCom = unidade;
    i.xProd = QStringLiteral("Item ") + codigo;
    i.qCom = QStringLiteral("5.0000");
    i.vUnCom = QStringLiteral("2.5000000");
    i.vProd = QStringLiteral("12.50");
    i.vICMS = QStringLiteral("2.25");
    return i;
}

// Four items of 12.50 give the 50.00 of the header. Only three of them carry ICMS, so its total is
// 3 x 2.25 = 6.75.
TEST_F(ImportaXml, StagesHeaderItemsSupplierAndUnits_AsIsqlReadsThem)
{
    NotaFornecedor n;
    n.numero = 4471;
    n.serie = 101; // a series of three digits fits
    n.itens = {item(QStringLiteral("A1"), QStringLiteral("5102")), item(QStringLiteral("B2"), QStringLiteral("5405"), QStringLiteral("PCT")),
               item(QStringLiteral("C3"), QStringLiteral("6102"), QStringLiteral("CX")), item(QStringLiteral("D4"), QStringLiteral("5117"))};
    // Tax already paid by substitution: code 60 with no ICMS of its own. It must stay 060 although
    // its value is zero.
    n.itens[1].icms = QStringLiteral("60");
    n.itens[1].vICMS = QStringLiteral("0.00");
    const QString k = chave(n);
    importa(arquivo(n, QStringLiteral("nota.xml")));

    EXPECT_EQ(isql(QStringLiteral("select CODIGO, FK_USUARIO, EMPRESA, NOTA_FISCAL, MODELO, SERIE, CHAVE, CFOP, SUB_TOTAL, TOTAL, "
                                  "TOTAL_ICMS from XML_MASTER;")),
              QStringList({QStringLiteral("1 1 1 4471 55 101 %1 1102 50.00 50.00 6.75").arg(k)}));
    // The CFOP map: same-state sale, substitution, another state's sale, one outside the map.
    EXPECT_EQ(itens(QStringLiteral("CFOP_E")), QStringList({"5102", "5405", "6102", "5117"}));
    EXPECT_EQ(itens(QStringLiteral("coalesce(CFOP, '')")), QStringList({"1102", "1403", "2102", ""}));
    // The stored code is the origin digit followed by the two digits of the tax code, so 0 and 60
    // give 060.
    EXPECT_EQ(itens(QStringLiteral("CST_E")), QStringList({"000", "060", "000", "000"}));
    EXPECT_EQ(itens(QStringLiteral("CST_ICMS")), QStringList({"000", "060", "000", "000"}));
    EXPECT_EQ(itens(QStringLiteral("UND_S")), QStringList({"UN", "PCT", "CX", "UN"}));
    // With no saved link an item enters in the supplier's own unit, so quantity and price stay as
    // in the note.
    EXPECT_EQ(itens(QStringLiteral("QTD_TOTAL || ';' || PRECO_S || ';' || VL_ITEM")),
              QStringList(4, QStringLiteral("5.00;2.5000;12.50")));
    EXPECT_EQ(itens(QStringLiteral("DESCRICAO_LOCAL")).first(), QStringLiteral("ITEM A1"));
    // Units under the code the item holds, never cut to two letters.
    EXPECT_EQ(isql(QStringLiteral("select CODIGO || '=' || DESCRICAO from UNIDADE where CODIGO in ('PCT', 'PC', 'CX') order by 1;")),
              QStringList({QStringLiteral("CX=CX"), QStringLiteral("PCT=PCT")}));
    // The supplier, registered with the formatted CNPJ, its state registration flag and CEP.
    EXPECT_EQ(isql(QStringLiteral("select CNPJ || ';' || TIPO || ';' || FORN || ';' || ISENTO || ';' || CEP || ';' || UF from PESSOA "
                                  "where CODIGO > 1;")),
              QStringList({QStringLiteral("34.128.745/0001-52;JURÍDICA;S;0;01310100;SP")}));

    // The same note under another file name: the supplier must be found by its CNPJ, and the 4
    // items must not become 8.
    importa(arquivo(n, QStringLiteral("de-novo.xml")));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from PESSOA where CNPJ = '34.128.745/0001-52'")), 1)
        << "the supplier is registered once";
    EXPECT_EQ(conta(QStringLiteral("select count(*) from XML_DETAIL")), 4) << "the staging is replaced, not added to";
}

// Two imports of one note with a link saved in between. The link belongs to a supplier and the
// supplier's product code, so the first import has to register the supplier before the link can be
// written.
TEST_F(ImportaXml, SavedLinkIsAppliedOnTheNextNote)
{
    produto(500, QStringLiteral("ARROZ 5KG"), QStringLiteral("7891234567895"));
    NotaFornecedor n;
    n.itens = {item(QStringLiteral("ARZ-01"), QStringLiteral("5102")), item(QStringLiteral("FEIJ-02"), QStringLiteral("5102"))};
    importa(arquivo(n, QStringLiteral("primeira.xml")));
    const int fornecedor = valor(QStringLiteral("select ID_FORNECEDOR from XML_MASTER")).toInt();
    // One supplier UN holds 4 of the shop's FD. Only ARZ-01 gets a link; FEIJ-02 stays without one
    // for comparison.
    executa(QStringLiteral("insert into XMLPRODUTO (ID_FORNECEDOR, ID_PRODUTO_FORN, ID_PRODUTO_LOCAL, UN_E, UN_S, QTD_E, QTD_S, "
                           "FK_GRUPO, FKEMPRESA) values (:F, 'ARZ-01', 500, 'UN', 'FD', 1, 4, 1, 1)"),
            {{QStringLiteral("F"), fornecedor}});

    importa(arquivo(n, QStringLiteral("segunda.xml")));
    EXPECT_EQ(itens(QStringLiteral("coalesce(ID_PRODUTO_LOC, 0)")), QStringList({"500", "0"}));
    // For the linked item 5 x 4 = 20.00 units, and 12.50 / 20 = 0.6250 each. The other keeps a
    // factor of 1, so 5.00 units at 2.5000, and group 0.
    EXPECT_EQ(itens(QStringLiteral("UND_S || ';' || QUANT_S || ';' || QTD_TOTAL || ';' || PRECO_S || ';' || FK_GRUPO")),
              QStringList({QStringLiteral("FD;4.00;20.00;0.6250;1"), QStringLiteral("UN;1.00;5.00;2.5000;0")}));
    EXPECT_EQ(itens(QStringLiteral("coalesce(PR_VENDA, 0)")), QStringList({"9.90", "0.00"}));
}

TEST_F(ImportaXml, AnsweringNoKeepsTheStagedNote)
{
    NotaFornecedor n;
    importa(arquivo(n, QStringLiteral("nota.xml")));
    // Only the question is queued: a No has to end the import before any file is asked for.
    dialogos->expectQuestion(false, QStringLiteral("Deseja Importar Novo XML?"));
    tela->cxImportarClick();
    EXPECT_EQ(conta(QStringLiteral("select count(*) from XML_MASTER")), 1);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from XML_DETAIL")), 1);
}

TEST_F(ImportaXml, NoFileChosen_SaysSoAndKeepsTheStaging)
{
    importa(arquivo(NotaFornecedor{}, QStringLiteral("nota.xml")));
    dialogos->expectQuestion(true);
    // An empty path is what the file dialog gives when the user cancels it. The Yes has been given
    // by then, so the staging must not be cleared on the answer alone.
    dialogos->expect(Kind::OpenFile, QString());
    dialogos->expectWarning(QStringLiteral("Arquivo inválido!"));
    tela->cxImportarClick();
    EXPECT_EQ(conta(QStringLiteral("select count(*) from XML_DETAIL")), 1);
}

TEST_F(ImportaXml, SameStateIsReadFromThePersonEvenWhenNotFlaggedAsSupplier)
{
    // Person 70 has the note's CNPJ and lives in SP but has FORN at N, so a search limited to
    // suppliers would miss it and register the issuer a second time.
    executa(QStringLiteral("insert into PESSOA (EMPRESA, CODIGO, TIPO, RAZAO, CNPJ, UF, CLI, FUN, FORN, ADM, FAB, TRAN, ATIVO, DT_CADASTRO) "
                           "values (1, 70, 'JURÍDICA', 'CLIENTE QUE VENDE', '34.128.745/0001-52', 'SP', 'S', 'N', 'N', 'N', 'N', 'N', 'S', "
                           "'2026-01-02')"));
    NotaFornecedor n;
    n.uf = QStringLiteral("RJ"); // the note's address does not decide; the registered person's does
    importa(arquivo(n, QStringLiteral("nota.xml")));
    // 1102 is the entry code for a purchase within the state; one from another state would be
    // 2102.
    EXPECT_EQ(valor(QStringLiteral("select ID_FORNECEDOR || ';' || CFOP from XML_MASTER")).toString(), QStringLiteral("70;1102"));
}

// Person 80 has no CNPJ either, so a search by the empty number could pick that customer as the
// supplier. The note goes in twice: the first import registers the issuer and the second has to
// find it by name.
TEST_F(ImportaXml, IssuerWithoutCnpjIsMatchedByItsNameNeverByTheEmptyNumber)
{
    // Someone registered without a document, who sold nothing.
    executa(QStringLiteral("insert into PESSOA (EMPRESA, CODIGO, TIPO, RAZAO, CLI, FUN, FORN, ADM, FAB, TRAN, ATIVO, DT_CADASTRO) "
                           "values (1, 80, 'FÍSICA', 'CLIENTE SEM DOCUMENTO', 'S', 'N', 'N', 'N', 'N', 'N', 'S', '2026-01-02')"));
    NotaFornecedor n;
    n.versao = QStringLiteral("3.10"); // no schema asks for the number
    n.cnpj.clear();
    n.nome = QStringLiteral("EXPORTADORA DO URUGUAI SA");
    for (const char *nome : {"estrangeira.xml", "de-novo.xml"}) {
        dialogos->expectQuestion(true);
        dialogos->expect(Kind::OpenFile, arquivo(n, QString::fromLatin1(nome)));
        dialogos->expectInformation(QStringLiteral("Nenhum schema aplicado"));
        tela->cxImportarClick();
    }
    // The dash shows that the CNPJ column is null; an empty string would leave nothing after the
    // semicolon.
    EXPECT_EQ(valor(QStringLiteral("select p.RAZAO || ';' || coalesce(p.CNPJ, '-') from XML_MASTER m join PESSOA p on p.CODIGO = "
                                   "m.ID_FORNECEDOR")).toString(),
              QStringLiteral("EXPORTADORA DO URUGUAI SA;-"));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from PESSOA where RAZAO = 'EXPORTADORA DO URUGUAI SA'")), 1);
}

// ISENTO becomes 1 for the word ISENTO and 2 for no registration at all; a supplier with a number
// gets 0, as the first test shows.
TEST_F(ImportaXml, NewSupplierIsFlaggedByItsStateRegistration)
{
    struct Caso {
        const char *base;
        const char *ie;
        const char *versao;
        const char *isento;
    };
    // An exempt supplier writes "ISENTO"; one without any registration leaves it out (no 4.00
    // schema takes that, so an older note stands for it).
    for (const Caso &c : {Caso{"112223330001", "ISENTO", "4.00", "1"}, Caso{"445556660001", "", "3.10", "2"}}) {
        SCOPED_TRACE(c.ie);
        NotaFornecedor n;
        // The base has 12 characters and the two check digits complete it: 112223330001 becomes
        // 11222333000181.
        n.cnpj = QString::fromLatin1(c.base) + fiscalutil::cnpjDigitos(QString::fromLatin1(c.base));
        n.ie = QString::fromLatin1(c.ie);
        n.versao = QString::fromLatin1(c.versao);
        dialogos->expectQuestion(true);
        dialogos->expect(Kind::OpenFile, arquivo(n, QStringLiteral("nota-%1.xml").arg(QLatin1String(c.base))));
        // The notice has to be queued only for the older version, since a 4.00 note has its schema
        // and brings none.
        if (n.versao != QLatin1String("4.00"))
            dialogos->expectInformation(QStringLiteral("Nenhum schema aplicado"));
        tela->cxImportarClick();
        EXPECT_EQ(valor(QStringLiteral("select p.ISENTO || ';' || coalesce(p.IE, '') from XML_MASTER m join PESSOA p on p.CODIGO = "
                                       "m.ID_FORNECEDOR")).toString(),
                  QStringLiteral("%1;%2").arg(QLatin1String(c.isento), QLatin1String(c.ie)));
    }
}

// CST_E keeps what the supplier wrote, while CST_ICMS holds the code the shop enters the item
// with. Both notes carry no ICMS and end at 041, one through the Simples code and the other
// through its zero value.
TEST_F(ImportaXml, SimplesSupplierAndUntaxedItemsEnterAs041)
{
    NotaFornecedor simples;
    simples.crt = 1;
    simples.itens = {item(QStringLiteral("S1"), QStringLiteral("5102"))};
    // Origin 0 followed by the Simples code 102 gives the 0102 expected in CST_E.
    simples.itens[0].icms = QStringLiteral("SN102");
    simples.itens[0].vICMS = QStringLiteral("0.00");
    importa(arquivo(simples, QStringLiteral("simples.xml")));
    EXPECT_EQ(itens(QStringLiteral("CST_E || ';' || CST_ICMS")), QStringList({QStringLiteral("0102;041")}));

    NotaFornecedor zero;
    zero.numero = 2;
    zero.itens = {item(QStringLiteral("Z1"), QStringLiteral("5102"))};
    // The code stays at 00, which means fully taxed, so it is the zero value that leads to 041.
    zero.itens[0].vICMS = QStringLiteral("0.00");
    importa(arquivo(zero, QStringLiteral("sem-icms.xml")));
    EXPECT_EQ(itens(QStringLiteral("CST_E || ';' || CST_ICMS")), QStringList({QStringLiteral("000;041")}));
}

TEST_F(ImportaXml, LongSupplierCodesKeepAllThirtyCharacters)
{
    NotaFornecedor n;
    // The two codes differ only in their thirtieth and last character; losing even one would make
    // them equal.
    n.itens = {item(QStringLiteral("CODIGO-DO-FORNECEDOR-2025-0001"), QStringLiteral("5102")),
               item(QStringLiteral("CODIGO-DO-FORNECEDOR-2025-0002"), QStringLiteral("5102"))};
    importa(arquivo(n, QStringLiteral("nota.xml")));
    EXPECT_EQ(itens(QStringLiteral("ID_PRODUTO_FOR")),
              QStringList({"CODIGO-DO-FORNECEDOR-2025-0001", "CODIGO-DO-FORNECEDOR-2025-0002"}));
}

// Notes that pass though no schema or an older one applies.
struct Aceita {
    // Also becomes the test's name through the generator below, so it may hold only letters,
    // digits and underscores.
    const char *nome;
    NotaFornecedor nota;
    // True when the import must announce that no schema was applied; the test queues that dialog
    // only then.
    bool avisaSemEsquema;
};

// Without this GoogleTest would print the parameter as raw bytes when a test fails.
void PrintTo(const Aceita &a, std::ostream *os) { *os << a.nome; }

class ImportaXmlAceita : public PurchaseTest, public ::testing::WithParamInterface<Aceita> {};

NotaFornecedor comReforma()
{
    NotaFornecedor n;
    n.ibscbs = true;
    return n;
}
NotaFornecedor antiga()
{
    NotaFornecedor n;
    n.versao = QStringLiteral("3.10");
    return n;
}
// Letters may appear in the first 12 characters of a CNPJ; the two check digits are computed over
// them and stay numeric.
NotaFornecedor comLetras()
{
    NotaFornecedor n;
    n.cnpj = QStringLiteral("12ABC34501DE") + fiscalutil::cnpjDigitos(QStringLiteral("12ABC34501DE"));
    return n;
}
// Staging does not ask for the protocol, unlike the NFC-e batch importer, which lists such a file
// as an error.
NotaFornecedor semProtocolo()
{
    NotaFornecedor n;
    n.protocolo = false;
    return n;
}

// Every accepted note must leave its own key, one item and a supplier whose CNPJ is formatted,
// letters included.
TEST_P(ImportaXmlAceita, IsStagedWithItsOwnKey)
{
    const Aceita &c = GetParam();
    dialogos->expectQuestion(true, QStringLiteral("Deseja Importar Novo XML?"));
    dialogos->expect(Kind::OpenFile, arquivo(c.nota, QStringLiteral("nota.xml")));
    if (c.avisaSemEsquema)
        dialogos->expectInformation(QStringLiteral("Nenhum schema aplicado: não há schema da versão 3.10"));
    tela->cxImportarClick();
    EXPECT_EQ(valor(QStringLiteral("select CHAVE from XML_MASTER")).toString(), chave(c.nota));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from XML_DETAIL")), 1);
    EXPECT_EQ(valor(QStringLiteral("select p.CNPJ from XML_MASTER m join PESSOA p on p.CODIGO = m.ID_FORNECEDOR")).toString(),
              core::TDados::FormataCPFCNPJ(c.nota.cnpj));
}

INSTANTIATE_TEST_SUITE_P(Notas, ImportaXmlAceita,
                         ::testing::Values(Aceita{"ComGruposDaReforma", comReforma(), false}, Aceita{"Versao310", antiga(), true},
                                           Aceita{"CnpjComLetras", comLetras(), false},
                                           Aceita{"SemProtocolo", semProtocolo(), false}),
                         [](const ::testing::TestParamInfo<Aceita> &i) { return std::string(i.param.nome); });

// Files refused before anything is touched.
struct Recusa {
    const char *nome;
    // A function instead of the bytes, so the XML is built while its test runs and not when the
    // suite is registered.
    QByteArray (*conteudo)();
    // A fragment of the message, looked for after the file name, so it need not hold the whole
    // text.
    const char *motivo;
};

QByteArray alterada()
{
    QByteArray x = xmlNota(NotaFornecedor{});
    // The value changes after signing and is still well formed, so only the signature can give the
    // file away.
    x.replace("<vProd>1.00</vProd>", "<vProd>9.00</vProd>");
    return x;
}
QByteArray semAssinatura() { return xmlNota(NotaFornecedor{}, false); }
QByteArray foraDoEsquema()
{
    NotaFornecedor n;
    n.itens[0].NCM = QStringLiteral("1904"); // signed, but no NCM has four digits
    return xmlNota(n);
}
// Well-formed XML of the same namespace, but its root is an event about a note and not a note.
QByteArray evento()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><procEventoNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\">"
           "<evento versao=\"1.00\"><infEvento Id=\"ID2102003525123412874500015255001000001234112345678501\"><cOrgao>91</cOrgao>"
           "</infEvento></evento></procEventoNFe>";
}
QByteArray naoXml() { return "CNPJ;NUMERO;VALOR\n34128745000152;1234;1,00\n"; }
QByteArray cnpjInvalido()
{
    NotaFornecedor n;
    // Version 3.10 has no schema here, so the file gets as far as the check of the CNPJ itself.
    n.versao = QStringLiteral("3.10");
    // The issuer's usual number ends in 52; with 53 the last check digit is wrong.
    n.cnpj = QStringLiteral("34128745000153");
    return xmlNota(n);
}
QByteArray naoUtf8()
{
    QByteArray x = xmlNota(NotaFornecedor{});
    // These are Ç and Ã in Latin-1. In UTF-8 the byte C7 must be followed by one from 80 to BF,
    // and C3 is not, so the text cannot be decoded.
    return x.replace("FORNECEDOR TESTE LTDA", "FORNECEDOR A\xc7\xc3O LTDA");
}

void PrintTo(const Recusa &r, std::ostream *os) { *os << r.nome; }

class ImportaXmlRecusa : public PurchaseTest, public ::testing::WithParamInterface<Recusa> {};

// Note 77 is staged first, so that the checks at the end can tell a refusal that touched nothing
// from one that cleared or replaced the staging.
TEST_P(ImportaXmlRecusa, NamesFileAndReason_AndKeepsTheStagedNote)
{
    const Recusa &c = GetParam();
    NotaFornecedor anterior;
    anterior.numero = 77;
    importa(arquivo(anterior, QStringLiteral("anterior.xml")));

    const QString nome = QStringLiteral("%1.xml").arg(QLatin1String(c.nome));
    dialogos->expectQuestion(true);
    dialogos->expect(Kind::OpenFile, arquivo(c.conteudo(), nome, true));
    try {
        tela->cxImportarClick();
        // Reached only if the click returns without throwing; without it an accepted file would
        // pass the message checks unseen.
        ADD_FAILURE() << "the file was accepted";
    } catch (const base::Error &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Arquivo %1 recusado: ").arg(nome))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.motivo))) << e.message().toStdString();
    }
    // The flag must be down even though the click ended in an exception, or the screen would be
    // left waiting.
    EXPECT_FALSE(tela->aguarde);
    EXPECT_EQ(valor(QStringLiteral("select NOTA_FISCAL from XML_MASTER")).toString(), QStringLiteral("77"));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from XML_DETAIL")), 1);
}

INSTANTIATE_TEST_SUITE_P(Arquivos, ImportaXmlRecusa,
                         ::testing::Values(Recusa{"ValorAlterado", alterada, "a assinatura da nota não confere"},
                                           Recusa{"SemAssinatura", semAssinatura, "a assinatura da nota não confere"},
                                           Recusa{"ForaDoSchema", foraDoEsquema, "não confere com o schema nfe-pl010/procNFe_v4.00.xsd"},
                                           Recusa{"Evento", evento, "não é uma NF-e"},
                                           Recusa{"NaoXml", naoXml, "não é um XML válido"},
                                           Recusa{"CnpjInvalido", cnpjInvalido, "o CNPJ do emitente (34128745000153) não é válido"},
                                           Recusa{"NaoUtf8", naoUtf8, "não está em UTF-8"}),
                         [](const ::testing::TestParamInfo<Recusa> &i) { return std::string(i.param.nome); });

} // namespace
} // namespace purchasetest
