// The party registries: the save checks with the validators' messages, the all-zero documents,
// the search box, the company filter, the postal-code and CNPJ look-ups against the local
// services, and each screen's own print.
#include "CTeFixture.h"

#include "core/Dados.h"
#include "transport/Destinatario.h"
#include "transport/Remetente.h"
#include "transport/Tomador.h"

#include "support/RecordingReport.h"
#include "support/SimuladorConsultas.h"

#include <QDir>
#include <QFile>

namespace transporttest {
namespace {

using namespace Qt::StringLiterals;
using transport::CadastroParte;

// Valid check digits, typed with punctuation. The document cases change the final 61 to 62 to get
// an invalid number, and the look-up test registers the same company by its bare digits.
const QString kCnpj = u"11.444.777/0001-61"_s;

// Opens the registry screens the way the program does and keeps them alive in telas until
// TearDown. The helpers work through the common base CadastroParte and tell the taker's screen
// from the other two by its columns.
class RemetenteTest : public CTeTest {
protected:
    void SetUp() override
    {
        CTeTest::SetUp();
        // All three service addresses point at the simulator, so the look-ups in these tests are
        // answered locally.
        consultas = net::ConfiguracaoConsultas{simulador.url(), simulador.url(), simulador.url(),
                                               u"CHAVE-DE-ACESSO-31-CARACTERES!!"_s};
        for (const char *menu : {"MnRemetente", "MnDestinatario", "MnTomador"})
            direitoTela(QString::fromLatin1(menu));
    }
    void TearDown() override
    {
        // The screens were built on dados, which comes from the base fixture, so they are
        // destroyed before the base tears down.
        telas.clear();
        CTeTest::TearDown();
    }
    // Returns a reference that stays good while further screens are opened: telas holds pointers,
    // so growing the vector moves the pointers and not the screens.
    template <class Tela>
    Tela &abre()
    {
        auto tela = std::make_unique<Tela>(*dados);
        // Set before FormCreate, so the screen already has the simulator's addresses when its
        // start-up code runs.
        tela->rotinas.configuracao = consultas;
        tela->FormCreate();
        tela->FormShow();
        // Taken before the move, after which tela is null.
        Tela &t = *tela;
        telas.push_back(std::move(tela));
        return t;
    }
    // A new row in the editor with every field the save asks for.
    void preenche(CadastroParte &t, const QString &pessoa, const QString &documento, const QString &ie)
    {
        // A failed ASSERT leaves this helper only; the calling test goes on with the row unfilled.
        ASSERT_TRUE(t.bbNovoClick());
        db::Dataset &l = t.lista();
        // RAZAO exists in the taker's list and not in the other two, so it decides the column
        // names: TIPO, RAZAO and CODMUN for a taker, PESSOA, NOME and ID_CIDADE for a sender or
        // recipient.
        const bool tomador = l.fieldIndex(u"RAZAO"_s) >= 0;
        l.fieldByName(tomador ? u"TIPO"_s : u"PESSOA"_s).setAsString(pessoa);
        l.fieldByName(u"CNPJ"_s).setAsString(documento);
        l.fieldByName(u"IE"_s).setAsString(ie);
        l.fieldByName(tomador ? u"RAZAO"_s : u"NOME"_s).setAsString(u"TRANSPORTES SUL LTDA"_s);
        if (tomador)
            l.fieldByName(u"FANTASIA"_s).setAsString(u"SUL"_s);
        l.fieldByName(u"ENDERECO"_s).setAsString(u"RUA DAS FLORES"_s);
        l.fieldByName(u"BAIRRO"_s).setAsString(u"CENTRO"_s);
        // Just the city's code is set, not its name; the saved-sender test relies on this when it
        // expects CIDADE to be filled.
        l.fieldByName(tomador ? u"CODMUN"_s : u"ID_CIDADE"_s).setAsInteger(4205407);
        l.fieldByName(u"UF"_s).setAsString(u"SC"_s);
    }
    // Inserts straight into the table, passing by the screen's save checks, so a bare code and
    // name are enough.
    void remetente(int codigo, const QString &nome, int empresa = 1)
    {
        executa(u"insert into CTE_REMETENTE (CODIGO, NOME, FK_EMPRESA) values (:C, :N, :E)"_s,
                {{u"C"_s, codigo}, {u"N"_s, nome}, {u"E"_s, empresa}});
    }
    // Reads the rows in list order, so comparing the result checks the sorting as well as the
    // filter.
    QStringList nomes(CadastroParte &t, const QString &campo = u"NOME"_s)
    {
        QStringList n;
        for (int i = 0; i < t.lista().recordCount(); ++i)
            n << t.lista().value(i, t.lista().fieldIndex(campo)).toString();
        return n;
    }

    testsupport::SimuladorConsultas simulador;
    net::ConfiguracaoConsultas consultas;
    // In opening order; the name search test reads its two screens back by position.
    std::vector<std::unique_ptr<CadastroParte>> telas;
};

struct CasoDocumento {
    const char *tela; // "R" sender, "D" recipient, "T" taker
    QString pessoa, documento, ie;
    QString recusa; // part of the message; empty: saved
};

// GoogleTest finds this by its name and the argument's type, and uses it to print a failing case
// in readable form instead of as raw bytes.
void PrintTo(const CasoDocumento &c, std::ostream *os)
{
    *os << c.tela << ' ' << c.pessoa.toStdString() << ' ' << c.documento.toStdString() << " IE " << c.ie.toStdString();
}

class DocumentosTest : public RemetenteTest, public ::testing::WithParamInterface<CasoDocumento> {};

TEST_P(DocumentosTest, SaveChecksTheDocumentsWithTheValidatorsMessages)
{
    const CasoDocumento &c = GetParam();
    // One screen is opened, chosen by the letter. The casts give the branches of the conditional a
    // common type, since the screen classes are unrelated to one another except through
    // CadastroParte.
    CadastroParte &t = *c.tela == 'R' ? static_cast<CadastroParte &>(abre<transport::TfrmRemetente>())
                       : *c.tela == 'D' ? static_cast<CadastroParte &>(abre<transport::TfrmDestinatario>())
                                        : abre<transport::TfrmTomador>();
    preenche(t, c.pessoa, c.documento, c.ie);
    // The expected dialog must be queued before the click that raises it. The text is a fragment
    // such as "vazi", so the full wording of the message is not pinned.
    if (!c.recusa.isEmpty())
        dialogos->expect(signintest::Kind::Error, {}, c.recusa);
    EXPECT_EQ(t.btnGravarClick(), c.recusa.isEmpty());
    const QString tabela = *c.tela == 'R' ? u"CTE_REMETENTE"_s : *c.tela == 'D' ? u"CTE_DESTINATARIO"_s : u"TOMADOR"_s;
    // Counted in the database and not in the screen's list, where a refused row is still present
    // as an unsaved edit.
    EXPECT_EQ(valor(u"select count(*) from "_s + tabela).toInt(), c.recusa.isEmpty() ? 1 : 0);
    // A refused row stays on the record page with what was typed.
    if (!c.recusa.isEmpty()) {
        EXPECT_EQ(t.pagina, registry::Cadastro::Editor);
        EXPECT_EQ(t.lista().fieldByName(u"CNPJ"_s).asString(), c.documento);
    }
}

const QString kFis = u"FÍSICA"_s;
const QString kJur = u"JURÍDICA"_s;
// All-zero CPFs and CNPJs are saved, while one wrong check digit is refused: 62 for 61 in the
// CNPJ, 251040853 for 251040852 in the IE. An empty IE stops a legal person as sender but not as
// recipient, and natural persons are saved without one.
INSTANTIATE_TEST_SUITE_P(
    Partes, DocumentosTest,
    ::testing::Values(CasoDocumento{"R", kFis, u"000.000.000-00"_s, {}, {}},
                      CasoDocumento{"R", kFis, u"529.982.247-25"_s, {}, {}},
                      CasoDocumento{"R", kFis, u"123.456.789-00"_s, {}, u"CPF inválido"_s},
                      CasoDocumento{"R", kJur, u"11.444.777/0001-62"_s, u"0"_s, u"CNPJ inválido"_s},
                      CasoDocumento{"R", kJur, u"00.000.000/0000-00"_s, u"0"_s, {}},
                      CasoDocumento{"R", kJur, kCnpj, u"251040852"_s, {}},
                      CasoDocumento{"R", kJur, kCnpj, u"251040853"_s, u"inválid"_s},
                      CasoDocumento{"R", kJur, kCnpj, {}, u"vazi"_s},
                      CasoDocumento{"D", kJur, kCnpj, {}, {}},
                      CasoDocumento{"D", kJur, u"11.444.777/0001-62"_s, {}, u"CNPJ inválido"_s},
                      CasoDocumento{"T", kJur, u"11.444.777/0001-62"_s, {}, u"CNPJ inválido"_s},
                      CasoDocumento{"T", kFis, u"000.000.000-00"_s, {}, {}},
                      CasoDocumento{"T", kJur, kCnpj, u"0"_s, {}}),
    [](const ::testing::TestParamInfo<CasoDocumento> &i) {
        const char *tela = *i.param.tela == 'R' ? "Remetente" : *i.param.tela == 'D' ? "Destinatario" : "Tomador";
        // The index keeps the names unique, as GoogleTest requires: the third case becomes
        // Remetente2_Recusado.
        return std::string(tela) + std::to_string(i.index) + (i.param.recusa.isEmpty() ? "_Gravado" : "_Recusado");
    });

TEST_F(RemetenteTest, MissingFields_SaidInTheOrderOfTheForm)
{
    auto &t = abre<transport::TfrmRemetente>();
    preenche(t, kFis, u"000.000.000-00"_s, {});
    // Two fields are emptied at once, but each click reports one of them, the earlier on the form.
    // PESSOA has to be filled in again before BAIRRO gets its message.
    t.lista().fieldByName(u"PESSOA"_s).clear();
    t.lista().fieldByName(u"BAIRRO"_s).clear();
    dialogos->expectInformation(u"Digite o Tipo de Pessoa!"_s);
    EXPECT_FALSE(t.btnGravarClick());
    EXPECT_EQ(t.foco, u"Pessoa"_s);
    t.lista().fieldByName(u"PESSOA"_s).setAsString(kFis);
    dialogos->expectInformation(u"Digite BAIRRO!"_s);
    EXPECT_FALSE(t.btnGravarClick());
    EXPECT_EQ(t.foco, u"Bairro"_s);

    auto &tomador = abre<transport::TfrmTomador>();
    preenche(tomador, kJur, kCnpj, u"0"_s);
    // The taker's screen has a required field of its own, with its own wording.
    tomador.lista().fieldByName(u"FANTASIA"_s).clear();
    dialogos->expectInformation(u"Informe a Fantasia do Tomador !"_s);
    EXPECT_FALSE(tomador.btnGravarClick());
    EXPECT_EQ(tomador.foco, u"Fantasia"_s);
}

TEST_F(RemetenteTest, SavedSender_OfTheCompanyWithItsCityNameAndUser)
{
    auto &t = abre<transport::TfrmRemetente>();
    preenche(t, kFis, u"000.000.000-00"_s, {});
    ASSERT_TRUE(t.btnGravarClick());
    EXPECT_EQ(t.pagina, registry::Cadastro::Lista);
    // In SQL, joining with a null gives null, so this single comparison also proves that none of
    // the four columns was left empty.
    EXPECT_EQ(valor(u"select FK_EMPRESA || '/' || FK_USUARIO || '/' || ATIVO || '/' || CIDADE from CTE_REMETENTE"_s).toString(),
              u"1/1/1/FLORIANOPOLIS"_s);
}

TEST_F(RemetenteTest, CodeSearch_TakesDigitsOnly_TheTakersSearchAnything)
{
    auto &r = abre<transport::TfrmRemetente>();
    EXPECT_FALSE(r.edtLocKeyPress(u'A'));
    EXPECT_TRUE(r.edtLocKeyPress(u'7'));
    // Clicking the title of column 1 moves the search from the code to the name, and letters are
    // accepted from then on.
    r.DBGrid1TitleClick(1);
    EXPECT_TRUE(r.edtLocKeyPress(u'A'));
    EXPECT_FALSE(abre<transport::TfrmDestinatario>().edtLocKeyPress(u'A'));
    // No title was clicked here: the taker's box takes letters from the start.
    EXPECT_TRUE(abre<transport::TfrmTomador>().edtLocKeyPress(u'A'));
}

TEST_F(RemetenteTest, Lists_SendersOfTheCompany_TakersOfEveryCompany)
{
    remetente(1, u"ALFA CARGAS"_s);
    // Belongs to company 2, so it must be missing from the senders' list, whereas both takers show
    // whatever their company.
    remetente(2, u"BETA FRETES"_s, 2);
    executa(u"insert into TOMADOR (CODIGO, RAZAO, FKEMPRESA) values (1, 'ZETA', 1)"_s);
    executa(u"insert into TOMADOR (CODIGO, RAZAO, FKEMPRESA) values (2, 'OMEGA', 2)"_s);
    EXPECT_EQ(nomes(abre<transport::TfrmRemetente>()), QStringList{u"ALFA CARGAS"_s});
    auto &t = abre<transport::TfrmTomador>();
    t.DBGrid1TitleClick(1);
    EXPECT_EQ(nomes(t, u"RAZAO"_s), (QStringList{u"OMEGA"_s, u"ZETA"_s}));
    // A second click on the same title reverses the order.
    t.DBGrid1TitleClick(1);
    EXPECT_EQ(nomes(t, u"RAZAO"_s), (QStringList{u"ZETA"_s, u"OMEGA"_s}));
}

TEST_F(RemetenteTest, NameSearch_RecipientsAnywhereWhenTheCompanySearchesSo_SendersFromTheStart)
{
    remetente(1, u"TRANSPORTES ALFA"_s);
    executa(u"insert into CTE_DESTINATARIO (CODIGO, NOME, FK_EMPRESA) values (1, 'TRANSPORTES ALFA', 1)"_s);
    // Switched on before the screens open. It applies to the recipients' search; the senders'
    // search ignores it.
    executa(u"update EMPRESA set PESQUISA_POR_PARTE='S' where CODIGO=1"_s);
    // A braced list is evaluated from left to right, so the sender's screen is telas[0] and the
    // recipient's telas[1].
    for (CadastroParte *t : {static_cast<CadastroParte *>(&abre<transport::TfrmRemetente>()),
                             static_cast<CadastroParte *>(&abre<transport::TfrmDestinatario>())}) {
        t->DBGrid1TitleClick(1);
        t->edtLocChange(u"ALFA"_s);
    }
    // "ALFA" occurs in TRANSPORTES ALFA but does not begin it, so the search from the start finds
    // nothing.
    EXPECT_EQ(nomes(*telas.at(0)), QStringList());
    EXPECT_EQ(nomes(*telas.at(1)), QStringList{u"TRANSPORTES ALFA"_s});
}

TEST_F(RemetenteTest, PostalCodeLookup_FillsTheAddressWithTheServicesIbgeCode)
{
    // The look-up's IBGE code stands: the local table's name match would miss the accented name.
    simulador.endereco(u"88010400"_s, {u"Rua"_s, u"das Acácias"_s, {}, u"Centro"_s, u"Florianópolis"_s, u"SC"_s,
                                       u"4205407"_s});
    // These two screens cover both sets of column names for the city, CIDADE with ID_CIDADE and
    // MUNICIPIO with CODMUN.
    for (CadastroParte *t : {static_cast<CadastroParte *>(&abre<transport::TfrmRemetente>()),
                             static_cast<CadastroParte *>(&abre<transport::TfrmTomador>())}) {
        ASSERT_TRUE(t->bbNovoClick());
        // Passed with punctuation, although the simulator knows the code as 88010400, so the
        // screen has to strip it.
        t->btnCEPClick(u"88.010-400"_s);
        db::Dataset &l = t->lista();
        const bool tomador = l.fieldIndex(u"RAZAO"_s) >= 0;
        // The service's street type and name, joined with a space and put in capitals with the
        // accent kept.
        EXPECT_EQ(l.fieldByName(u"ENDERECO"_s).asString(), u"RUA DAS ACÁCIAS"_s);
        EXPECT_EQ(l.fieldByName(u"BAIRRO"_s).asString(), u"CENTRO"_s);
        // Compared as far as FLORIAN, which leaves open whether the name is stored with its
        // accent.
        EXPECT_TRUE(l.fieldByName(tomador ? u"MUNICIPIO"_s : u"CIDADE"_s).asString().startsWith(u"FLORIAN"_s));
        EXPECT_EQ(l.fieldByName(tomador ? u"CODMUN"_s : u"ID_CIDADE"_s).asInteger(), 4205407);
        EXPECT_EQ(l.fieldByName(u"UF"_s).asString(), u"SC"_s);
    }
}

TEST_F(RemetenteTest, CnpjLookup_FillsTheCompany_NotForNaturalPersons)
{
    simulador.empresa(u"11444777000161"_s, testsupport::SimuladorConsultas::empresaCompleta(u"11444777000161"_s));
    auto &t = abre<transport::TfrmTomador>();
    ASSERT_TRUE(t.bbNovoClick());
    t.lista().fieldByName(u"CNPJ"_s).setAsString(kCnpj);
    t.btnCNPJClick();
    EXPECT_EQ(t.lista().fieldByName(u"RAZAO"_s).asString(), u"COMERCIAL SOUZA & FILHOS LTDA"_s);
    EXPECT_FALSE(t.lista().fieldByName(u"FANTASIA"_s).asString().isEmpty());
    EXPECT_EQ(t.lista().fieldByName(u"CEP"_s).asString(), u"88010400"_s);
    EXPECT_EQ(t.lista().fieldByName(u"UF"_s).asString(), u"SC"_s);

    auto &r = abre<transport::TfrmRemetente>();
    ASSERT_TRUE(r.bbNovoClick());
    r.lista().fieldByName(u"PESSOA"_s).setAsString(kFis);
    dialogos->expectInformation(u"Não é possivel buscar informações de pessoas físicas!"_s);
    r.btnCNPJClick();
    // The single request is the taker's; the natural person was turned away before the service was
    // asked.
    EXPECT_EQ(simulador.pedidos().size(), 1);
}

// The expected city and postal code are defaults: nothing is typed between the click on New and
// the checks.
TEST_F(RemetenteTest, NewTaker_ALegalPersonInTheCompanysCity)
{
    auto &t = abre<transport::TfrmTomador>();
    ASSERT_TRUE(t.bbNovoClick());
    db::Dataset &l = t.lista();
    EXPECT_EQ(l.fieldByName(u"TIPO"_s).asString(), kJur);
    EXPECT_EQ(l.fieldByName(u"CODMUN"_s).asInteger(), 4205407);
    EXPECT_EQ(l.fieldByName(u"MUNICIPIO"_s).asString(), u"FLORIANOPOLIS"_s);
    EXPECT_EQ(l.fieldByName(u"CEP"_s).asString(), u"88010000"_s);
    EXPECT_EQ(l.fieldByName(u"FKEMPRESA"_s).asInteger(), 1);
    // The code is assigned when the row is created, not when it is saved.
    EXPECT_GT(l.fieldByName(u"CODIGO"_s).asInteger(), 0);
}

TEST_F(RemetenteTest, CancelAnsweredNo_KeepsTheRowBeingEdited)
{
    auto &t = abre<transport::TfrmDestinatario>();
    preenche(t, kJur, kCnpj, {});
    // The first argument is the answer the dialog will give. On No the click returns false and the
    // insert stays open, so the same screen can be cancelled again below.
    dialogos->expectQuestion(false, u"Tem Certeza de que deseja sair do cadastro de Destinatário?"_s);
    EXPECT_FALSE(t.btnCancelarClick());
    EXPECT_EQ(t.lista().state(), db::DatasetState::Insert);
    dialogos->expectQuestion(true, u"Destinatário"_s);
    EXPECT_TRUE(t.btnCancelarClick());
    // Answering Yes drops the typed row without writing it to the table.
    EXPECT_EQ(valor(u"select count(*) from CTE_DESTINATARIO"_s).toInt(), 0);
}

TEST_F(RemetenteTest, EachRegistryPrintsItsOwnListWithItsOwnTemplate)
{
    ASSERT_TRUE(QDir(pasta.path()).mkpath(u"Relatorio"_s));
    // The templates are copied to the Relatorio folder under the test's own directory, where the
    // screens look for them.
    for (const char *nome : {"RelRemetente.fr3", "RelDestinatario.fr3", "RelTomador.fr3"})
        ASSERT_TRUE(QFile::copy(QDir(RIDA_RELATORIO_DIR).filePath(QString::fromLatin1(nome)),
                                QDir(pasta.path()).filePath(u"Relatorio/"_s + QString::fromLatin1(nome))));
    remetente(1, u"ALFA CARGAS"_s);
    executa(u"insert into CTE_DESTINATARIO (CODIGO, NOME, FK_EMPRESA) values (1, 'BETA', 1)"_s);
    // A taker of company 2, printed by a user of company 1: the report must follow the unfiltered
    // list.
    executa(u"insert into TOMADOR (CODIGO, RAZAO, FKEMPRESA) values (1, 'GAMA', 2)"_s);
    struct Caso {
        CadastroParte *tela;
        QString modelo, dataset, coluna, valor;
    };
    // The rows are inserted before this point because the screens are opened here, and opening
    // loads their lists.
    const Caso casos[] = {
        {&abre<transport::TfrmRemetente>(), u"RelRemetente.fr3"_s, u"frxDBRemetente"_s, u"NOME"_s, u"ALFA CARGAS"_s},
        {&abre<transport::TfrmDestinatario>(), u"RelDestinatario.fr3"_s, u"frxDBDestinatario"_s, u"NOME"_s, u"BETA"_s},
        {&abre<transport::TfrmTomador>(), u"RelTomador.fr3"_s, u"frxDBTomador"_s, u"RAZAO"_s, u"GAMA"_s}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.modelo.toStdString());
        // A fresh recorder for each screen, so last() cannot return the report of the screen
        // before.
        testsupport::RecordingReports relatorios;
        c.tela->btnImpClick();
        const testsupport::ReportRecord &r = relatorios.last();
        EXPECT_TRUE(r.templateName.endsWith(c.modelo)) << r.templateName.toStdString();
        EXPECT_TRUE(r.last().templateFound);
        const report::Table *lista = r.last().dataset(c.dataset);
        ASSERT_NE(lista, nullptr);
        ASSERT_EQ(lista->rowCount(), 1);
        EXPECT_EQ(lista->value(0, c.coluna).toString(), c.valor);
        // The company's data goes along with the list in each of the three reports.
        EXPECT_NE(r.last().dataset(u"frxDBEmpresa"_s), nullptr);
    }
}

} // namespace
} // namespace transporttest
