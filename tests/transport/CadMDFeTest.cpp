// The manifest entry: a new manifest's defaults and number, "Gravar" storing the whole manifest
// in one unit of work and then naming the first thing missing, in order; the totals following
// the documents; "Transmitir" only after a successful "Gravar"; the print of a transmitted one.
#include "MDFeFixture.h"

#include "documents/model/UtilNFe.h"
#include "platform/base/Error.h"
#include "platform/report/Engine.h"
#include "platform/report/Prepared.h"
#include "platform/report/Render.h"
#include "support/Artifacts.h"
#include "transport/CadMDFe.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace transporttest {
namespace {

using transport::DocumentoMDFe;
using transport::SeguradoraMDFe;
using transport::TCadMDFe;

// Drives the manifest form as a user would, from new manifest to printed PDF, and compares its
// state with the tables. Edits stay in the form until Gravar, which writes master, route,
// documents and insurers and then returns a text: success, or the first missing item. A success
// enables Transmitir, any later edit disables it again, and transmission closes the manifest to
// changes and opens printing. The tests share preenche(), which leaves a form ready to save, and
// each spoils or extends that state.
class CadMDFe : public MDFeTest {
protected:
    // A complete new manifest of NF-e as the user would key it.
    void preenche(TCadMDFe &f)
    {
        // Novo comes first because it sets the defaults, such as TIPO NENHUM, that the calls below
        // replace.
        f.Novo();
        f.AlteraCampo(u"FK_TRANSPORTADOR"_s, 1);
        f.AlteraCampo(u"FK_MOTORISTA"_s, 1);
        f.AlteraCampo(u"PLACA"_s, kPlaca);
        f.AlteraCampo(u"UF_INICIO"_s, u"SP"_s);
        f.AlteraCampo(u"UF_FIM"_s, u"RJ"_s);
        f.AlteraCampo(u"ID_ORIGEM"_s, 3550308);
        f.AlteraCampo(u"ID_DESTINO"_s, 3304557);
        f.AlteraCampo(u"TIPO"_s, u"ETC"_s);
        f.AlteraCampo(u"PRODUTO_PREDOMINANTE"_s, u"ARROZ TIPO 1"_s);
        f.AlteraCampo(u"NCM"_s, u"10063021"_s);
        // The lower-case state and the blank entry are deliberate input: what gets stored is the
        // single route row MG.
        f.DefinePercurso({u"mg"_s, u" "_s});
        // The two documents add up to 3000.50 in value (1000.50 + 2000) and 150.125 in weight
        // (100.125 + 50), the totals checked later.
        f.InsereDocumento(doc(11, 1, u"1000.50"_s, u"100.125"_s));
        f.InsereDocumento(doc(12, 3, u"2000"_s, u"50"_s));
    }
    DocumentoMDFe doc(int numero, int destinatario, const QString &valor, const QString &peso)
    {
        // The document number goes into the key twice, as itself and in the last argument (11
        // gives 10000011, 12 gives 10000012), so two documents never share a key.
        return DocumentoMDFe{docfiscal::MontarChaveAcesso(35, QDateTime(QDate(2026, 3, 1), QTime(8, 0)), u"11444777000161"_s,
                                                          55, 1, numero, 1, 10000000 + numero),
                             numero, destinatario, base::Currency::fromString(valor), base::Currency::fromString(peso)};
    }
    int contagem(const QString &tabela)
    {
        // A table name cannot be a bound SQL parameter, so it is joined into the text; callers
        // pass fixed names.
        return valor(u"select count(*) from "_s + tabela).toInt();
    }
};

TEST_F(CadMDFe, ANewManifestTakesItsDefaultsAndTheNextNumberOfItsSeries)
{
    // Series 1 stands at 7 and series 2 at 40. The new manifest is of series 1 and must get 8, not
    // 41.
    manifesto({{u"NUMERO_MDFE"_s, 7}});
    manifesto({{u"SERIE"_s, 2}, {u"NUMERO_MDFE"_s, 40}});
    TCadMDFe f(*dados, *dm);
    f.Novo();
    const QVariantMap esperado{{u"SITUACAO"_s, u"A"_s},     {u"QTD_CTE"_s, 1},          {u"TIPO_CARGA"_s, 4},
                               {u"SERIE"_s, 1},             {u"RESP_SEGURO"_s, 1},      {u"UNIDADE_CARGA"_s, u"1"_s},
                               {u"TIPO_MDFE"_s, u"NFE"_s},  {u"TIPO"_s, u"NENHUM"_s},   {u"ID_MUNICIPIO"_s, u"0"_s},
                               {u"NUMERO_MDFE"_s, 8},       {u"FK_EMPRESA"_s, 1}};
    // Both sides are compared as text, so one loop serves numbers and strings alike; the date is
    // checked on its own below.
    for (auto it = esperado.cbegin(); it != esperado.cend(); ++it)
        EXPECT_EQ(f.Campo(it.key()).toString(), it.value().toString()) << it.key().toStdString();
    EXPECT_EQ(f.Campo(u"DATA"_s).toDate(), QDate(2026, 3, 4));
    // A code of 0 marks a manifest not yet stored. Gravar gives it a positive one.
    EXPECT_EQ(f.Codigo(), 0);
    EXPECT_FALSE(f.TransmitirHabilitado());
    EXPECT_TRUE(f.Editavel());
    EXPECT_THROW(f.AlteraCampo(u"CODIGO = 1; --"_s, 1), base::Error) << "only the form's own columns";
}

TEST_F(CadMDFe, GravarStoresTheManifestThenNamesTheFirstMissingThingInOrder)
{
    struct Caso {
        const char *falta;
        std::function<void(TCadMDFe &)> estraga;
    };
    // Several cases also break the rule that comes next, which is how the order is proved: the
    // first removes the documents and the plate, and only the documents may be named.
    const std::vector<Caso> casos{
        {"Informe os itens da NF-e",
         [](TCadMDFe &f) {
             // Removing index 0 twice empties the list, since the second document moves up to 0
             // after the first call.
             f.ExcluiDocumento(0);
             f.ExcluiDocumento(0);
             f.AlteraCampo(u"PLACA"_s, QString());
         }},
        {"Informe a Placa",
         [](TCadMDFe &f) {
             // Spaces count as nothing typed, here and in the other cases that use them.
             f.AlteraCampo(u"PLACA"_s, u"  "_s);
             f.AlteraCampo(u"UNIDADE_CARGA"_s, QString());
         }},
        {"Informe a Unidade de Carga",
         [](TCadMDFe &f) {
             f.AlteraCampo(u"UNIDADE_CARGA"_s, u" "_s);
             f.AlteraCampo(u"UF_INICIO"_s, QString());
         }},
        {"A Unidade de Carga do MDFe deve ser KG ou TON!", [](TCadMDFe &f) { f.AlteraCampo(u"UNIDADE_CARGA"_s, u"0"_s); }},
        {"Informe a UF de Origem!",
         [](TCadMDFe &f) {
             f.AlteraCampo(u"UF_INICIO"_s, QString());
             f.AlteraCampo(u"UF_FIM"_s, QString());
         }},
        {"Informe a UF de Destino!",
         [](TCadMDFe &f) {
             f.AlteraCampo(u"UF_FIM"_s, u" "_s);
             f.AlteraCampo(u"PRODUTO_PREDOMINANTE"_s, QString());
         }},
        {"Informe o Produto Predominante", [](TCadMDFe &f) { f.AlteraCampo(u"PRODUTO_PREDOMINANTE"_s, u"   "_s); }},
        {"Informe o CNPJ/CPF do Responsável pela contratação do transporte!",
         [](TCadMDFe &f) {
             f.AlteraCampo(u"TIPO_MDFE"_s, u"CTE"_s);
             // Punctuation without a single digit counts as a missing CNPJ/CPF. The type is
             // switched to CTE first, because the NFE manifest of preenche() is saved without this
             // field.
             f.AlteraCampo(u"CNPJ_RESPONSAVEL"_s, u"../-"_s);
         }},
    };
    // The database is kept through the loop, so the expected row count grows by one for each case,
    // up to 8.
    int guardados = 0;
    for (const Caso &c : casos) {
        TCadMDFe f(*dados, *dm);
        preenche(f);
        c.estraga(f);
        // A missing item is returned as text after the rows are written; it neither throws nor
        // undoes the save.
        EXPECT_EQ(f.Gravar().toStdString(), c.falta);
        EXPECT_FALSE(f.TransmitirHabilitado()) << c.falta;
        EXPECT_TRUE(f.GravarHabilitado()) << c.falta;
        ASSERT_GT(f.Codigo(), 0) << "the manifest is stored as keyed: " << c.falta;
        EXPECT_EQ(contagem(u"MDFE_MASTER"_s), ++guardados);
    }
    TCadMDFe f(*dados, *dm);
    preenche(f);
    f.AlteraCampo(u"TIPO_MDFE"_s, u"CTE"_s);
    f.AlteraCampo(u"CNPJ_RESPONSAVEL"_s, u"33.000.167/0001-01"_s);
    EXPECT_EQ(f.Gravar(), u"MDFe gravado com sucesso!"_s);
    EXPECT_TRUE(f.TransmitirHabilitado());
    EXPECT_FALSE(f.GravarHabilitado());
    // The CNPJ is stored with its punctuation, just as typed.
    EXPECT_EQ(coluna(f.Codigo(), u"CNPJ_RESPONSAVEL"_s).toString(), u"33.000.167/0001-01"_s);
    // Any change afterwards asks for "Gravar" again.
    f.AlteraCampo(u"INFCPL"_s, u"ENTREGA AGENDADA"_s);
    EXPECT_FALSE(f.TransmitirHabilitado());
    EXPECT_TRUE(f.GravarHabilitado());
    // An empty text means nothing was attempted, and the row is still at situation A.
    EXPECT_EQ(f.Transmitir(), QString()) << "F3 does nothing while Transmitir is off";
    EXPECT_EQ(coluna(f.Codigo(), u"SITUACAO"_s).toString(), u"A"_s);
}

TEST_F(CadMDFe, TheWholeManifestIsStoredOnceAndTheTotalsFollowTheDocuments)
{
    TCadMDFe f(*dados, *dm);
    preenche(f);
    EXPECT_EQ(f.Campo(u"QTD_CTE"_s).toInt(), 2);
    EXPECT_EQ(f.Campo(u"VALOR_CARGA"_s).value<base::Currency>(), base::Currency::fromString(u"3000.50"_s));
    EXPECT_EQ(f.Campo(u"QTD_CARGA"_s).value<base::Currency>(), base::Currency::fromString(u"150.125"_s));
    SeguradoraMDFe s;
    s.Responsavel = u"Tomador"_s;
    s.CNPJ = u"33.164.021/0001-00"_s;
    s.Nome = u"SEGURADORA BRASIL"_s;
    s.Apolice = u"APOL-1"_s;
    s.Averbacoes = {u"AV-1"_s, u"AV-2"_s};
    f.InsereSeguradora(s);
    // The insurer was added without an insured value and received the cargo total, already 3000.50
    // because the documents went in first.
    EXPECT_EQ(f.Seguradoras()[0].ValorSegurado, base::Currency::fromString(u"3000.50"_s));
    // Nothing reaches the database before "Gravar": closing the form keeps nothing.
    EXPECT_EQ(contagem(u"MDFE_MASTER"_s) + contagem(u"MDFE_DETALHE"_s) + contagem(u"MDFE_PERCURSO"_s), 0);
    EXPECT_EQ(f.Gravar(), u"MDFe gravado com sucesso!"_s);
    const int m = f.Codigo();
    EXPECT_EQ(coluna(m, u"NUMERO_MDFE"_s).toInt(), 1);
    EXPECT_EQ(valor(u"select list(UF) from MDFE_PERCURSO where FK_MDFE_MASTER = :M"_s, {{u"M"_s, m}}).toString(), u"MG"_s);
    EXPECT_EQ(valor(u"select count(*) from MDFE_DETALHE where FK_MDFE_MASTER = :M"_s, {{u"M"_s, m}}).toInt(), 2);
    // An endorsement row points to its insurer and not to the manifest, so the count has to go
    // through MDFE_SEGURADORA.
    EXPECT_EQ(valor(u"select count(*) from MDFE_AVERBACAO a join MDFE_SEGURADORA s on s.CODIGO = a.FK_MDFE_SEGURADORA"
                    " where s.FK_MDFE = :M"_s,
                    {{u"M"_s, m}})
                  .toInt(),
              2);

    // Deleting a document (Ctrl+Delete) brings the totals down with it, stored on the next "Gravar".
    TCadMDFe g(*dados, *dm);
    // A second form loads the manifest from the tables, so these checks cover what was stored and
    // not what the first form remembers.
    g.Abre(m);
    ASSERT_EQ(g.Documentos().size(), 2);
    EXPECT_EQ(g.Seguradoras()[0].Averbacoes, (QStringList{u"AV-1"_s, u"AV-2"_s}));
    // This drops the document of 1000.50 and 100.125, leaving 2000 and 50.
    g.ExcluiDocumento(0);
    EXPECT_EQ(g.Gravar(), u"MDFe gravado com sucesso!"_s);
    EXPECT_EQ(coluna(m, u"QTD_CTE"_s).toInt(), 1);
    EXPECT_EQ(coluna(m, u"VALOR_CARGA"_s).value<base::Currency>(), base::Currency(2000));
    EXPECT_EQ(coluna(m, u"QTD_CARGA"_s).value<base::Currency>(), base::Currency(50));
    EXPECT_EQ(valor(u"select count(*) from MDFE_DETALHE where FK_MDFE_MASTER = :M"_s, {{u"M"_s, m}}).toInt(), 1);
    // The whole table is counted, without the join, so endorsements left behind by a replaced
    // insurer would show up too.
    EXPECT_EQ(contagem(u"MDFE_AVERBACAO"_s), 2) << "the endorsements are stored once, not again beside the old ones";
}

TEST_F(CadMDFe, ANumberTakenInItsSeriesIsRefusedAndNothingIsWritten)
{
    manifesto({{u"NUMERO_MDFE"_s, 5}});
    manifesto({{u"SERIE"_s, 2}, {u"NUMERO_MDFE"_s, 9}});
    TCadMDFe f(*dados, *dm);
    preenche(f);
    EXPECT_EQ(f.Campo(u"NUMERO_MDFE"_s).toInt(), 6) << "the other series' numbers do not count";
    // The number is taken after the form has already proposed 6, as when another user saves first.
    // Gravar must therefore check again at the time of writing.
    executa(u"update MDFE_MASTER set NUMERO_MDFE = 6 where SERIE = 1"_s);
    try {
        f.Gravar();
        ADD_FAILURE() << "accepted";
    } catch (const base::Error &e) {
        // Unlike a missing item, a taken number throws and the save leaves no rows behind.
        EXPECT_EQ(e.message(), u"Já existe MDFe com esta numeração!"_s);
    }
    // The code stays 0, so the form still holds an unsaved manifest.
    EXPECT_EQ(f.Codigo(), 0);
    EXPECT_EQ(contagem(u"MDFE_MASTER"_s), 2);
    EXPECT_EQ(contagem(u"MDFE_DETALHE"_s), 0);
    EXPECT_EQ(contagem(u"MDFE_PERCURSO"_s), 2) << "only the route rows of the two stored ones";
}

TEST_F(CadMDFe, TransmitirAfterGravarThenImprimirWritesTheDamdfeIntoThePdfFolder)
{
    int previas = 0;
    std::shared_ptr<const report::PreparedReport> previa;
    // The handler receives the report in place of the preview and keeps it, so the test can count
    // the calls and draw a page.
    const auto anterior = report::setPreviewHandler([&](std::shared_ptr<const report::PreparedReport> r) {
        ++previas;
        previa = std::move(r);
    });
    parametros(u"VISUALIZAR = 'S'"_s);
    TCadMDFe f(*dados, *dm);
    preenche(f);
    EXPECT_EQ(f.Gravar(), u"MDFe gravado com sucesso!"_s);
    // The leading space belongs to the message and the comparison is exact.
    EXPECT_EQ(f.Transmitir(), u" MDFe transmitido com sucesso!"_s);
    EXPECT_EQ(f.Situacao(), u"T"_s);
    EXPECT_FALSE(f.GravarHabilitado());
    // The deletion is tried on a transmitted manifest. Gravar answers with an empty text and both
    // document rows remain.
    f.ExcluiDocumento(0);
    EXPECT_EQ(f.Gravar(), QString()) << "a transmitted manifest is never rewritten";
    EXPECT_EQ(valor(u"select count(*) from MDFE_DETALHE where FK_MDFE_MASTER = :M"_s, {{u"M"_s, f.Codigo()}}).toInt(), 2);
    EXPECT_FALSE(f.TransmitirHabilitado());
    ASSERT_TRUE(f.ImprimirHabilitado());
    const QString chave = coluna(f.Codigo(), u"CHAVE"_s).toString();
    // The protocol in the row must be the one the fixture's authority holds for the same key.
    EXPECT_EQ(autoridade->protocolo(chave), coluna(f.Codigo(), u"PROTOCOLO"_s).toString());
    f.Imprimir();
    EXPECT_EQ(previas, 1);
    // The pointer is tested before the page count, and at least one page is needed because page 0
    // is drawn below.
    ASSERT_TRUE(previa && previa->pageCount() > 0);
    // The preview as the user sees it.
    if (const QString pasta = qEnvironmentVariable("SCREENSHOTS_DIR"); !pasta.isEmpty()) {
        // Inside this block pasta is the directory from the environment and hides the fixture's
        // folder of the same name, which the lines after it use again. The directory is created
        // first because saving an image does not create it.
        QDir().mkpath(pasta);
        EXPECT_TRUE(report::renderPage(*previa, 0, 60).save(QDir(pasta).filePath(u"transport-mdfe-damdfe-previa.png"_s)));
    }
    // The PDF is named after the access key and is written even though the preview was shown.
    const QString pdf = pasta.file(u"pdf/"_s + chave + u"-mdfe.pdf"_s);
    ASSERT_TRUE(QFile::exists(pdf)) << pdf.toStdString();
    EXPECT_TRUE(QDir(pasta.file(u"mdfe"_s)).entryList({u"*-mdfe.pdf"_s}).isEmpty()) << "never in the XML folder";
    QFile arquivo(pdf);
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    testsupport::guardaArtefato(u"transport/mdfe/cad-"_s + chave + u"-mdfe.pdf"_s, arquivo.readAll());
    report::setPreviewHandler(anterior);
}

} // namespace
} // namespace transporttest
