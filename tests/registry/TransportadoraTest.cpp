// Carriers on a real database: the company's list by status and column, the editor's save checks
// in the order the user meets them, the driver that stores a new carrier first, the city of the
// drop-down, the CNPJ lookup against the services' simulator, and the two windows offscreen.
#include "ProdutoFixture.h"

#include "registry/Transportadora.h"
#include "registry/ui/ComandosRegistry.h"
#include "registry/ui/TransportadoraForm.h"

#include "core/Dados.h"
#include "platform/report/Engine.h"
#include "platform/ui/Grid.h"
#include "platform/ui/TabelaComandos.h"
#include "support/Artifacts.h"
#include "support/Screenshot.h"
#include "support/SimuladorConsultas.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QProcess>
#include <QPushButton>
#include <QTabBar>

using namespace registry;

namespace registrytest {
namespace {

// The case tables further down repeat these two PESSOA values as UTF-8 char literals, so a change
// of spelling here has to be made there as well.
const QString kFisica = QStringLiteral("FÍSICA");
const QString kJuridica = QStringLiteral("JURÍDICA");

// Fixture for the carrier tests. A carrier comes in one of two ways: transportadora() writes a
// finished row by SQL, past the editor's checks, while novaNoEditor() leaves an unsaved row open
// in dados->qryTransp, the dataset that list, editor and tests share.
class Transportadora : public ProdutoTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the lines after it write to dados, which this class
        // inherits.
        ProdutoTest::SetUp();
        // The three addresses are the simulator's, so requests to different services can be told
        // apart by their path alone. The value reaches a window when novaNoEditor copies it into
        // rotinas.configuracao.
        consultas = net::ConfiguracaoConsultas{simulador.url(), simulador.url(), simulador.url(), QStringLiteral("CHAVE-DE-ACESSO-31-CARACTERES!!")};
        // The right, aMenu and the command looked up in the windows test go by the same name;
        // renaming one means renaming the others.
        direitoTela(QStringLiteral("MnMotorista"), QStringLiteral("SSSS"));
        dados->aMenu = QStringLiteral("MnMotorista");
    }
    void TearDown() override
    {
        // Some tests end, or fail, with the carrier still in insert. That row is cancelled while
        // dados is still usable, before the base tears down; a closed dataset or one in Browse has
        // nothing to cancel.
        if (dados->qryTransp.state() != db::DatasetState::Browse && dados->qryTransp.active())
            dados->qryTransp.cancel();
        ProdutoTest::TearDown();
    }
    // Rows made here share one CNPJ, so tests tell them apart by NOME or ATIVO. An empresa other
    // than 1 makes a carrier that belongs to another company.
    void transportadora(int codigo, const QString &nome, const QString &ativo, int empresa = 1, const QString &cidade = QStringLiteral("BLUMENAU"))
    {
        // :N stands twice in the statement but is given once, so NOME and APELIDO hold the same
        // text.
        executa(QStringLiteral("insert into TRANSPORTADORA (CODIGO, PESSOA, CNPJ, NOME, APELIDO, CIDADE, UF, ATIVO, EMPRESA) "
                               "values (:C, 'JURÍDICA', '11.444.777/0001-61', :N, :N, :CI, 'SC', :A, :E)"),
                {{"C", codigo}, {"N", nome}, {"A", ativo}, {"E", empresa}, {"CI", cidade}});
    }
    // A new carrier in the editor, as the list opens it, every field the save asks for filled.
    std::unique_ptr<TfrmCadTransp> novaNoEditor(const QString &pessoa, const QString &cnpj, const QString &ie = {})
    {
        // Opens the insert on dados->qryTransp and sets the defaults; the fields below are written
        // over that same row, so this call has to come first.
        TfrmTransportadora::novaTransportadora(*dados);
        db::Query &t = dados->qryTransp;
        const auto poe = [&t](const char *c, const QVariant &v) { t.fieldByName(QString::fromLatin1(c)).setValue(v); };
        poe("PESSOA", pessoa);
        poe("CNPJ", cnpj);
        poe("IE", ie);
        poe("NOME", "TRANSPORTES RAPIDO SUL LTDA");
        poe("ENDERECO", "RUA DAS ACACIAS");
        poe("NUMERO", "15");
        poe("BAIRRO", "CENTRO");
        // Code and unaccented name agree with the city table. A test that wants them to disagree
        // changes one of the two afterwards.
        poe("COD_CIDADE", 4205407);
        poe("CIDADE", "FLORIANOPOLIS");
        poe("UF", "SC");
        auto tela = std::make_unique<TfrmCadTransp>(*dados);
        tela->rotinas.configuracao = consultas;
        // Runs once the row is complete, so the editor starts from filled fields, as the
        // refused-save cases need before they empty one.
        tela->FormShow();
        return tela;
    }
    // Reads the open row of the dataset, not the table, so it shows values that are not saved yet.
    QString campo(const char *c) { return dados->qryTransp.fieldByName(QString::fromLatin1(c)).asString(); }

    // GoogleTest builds a new fixture for each test, so the simulator starts with no requests and
    // the lookup tests can check exact counts.
    testsupport::SimuladorConsultas simulador;
    net::ConfiguracaoConsultas consultas;
};

TEST_F(Transportadora, List_OnlyTheCompanysCarriers_EveryStatusUntilATabIsChosen)
{
    transportadora(1, QStringLiteral("ALFA CARGAS"), QStringLiteral("S"));
    transportadora(2, QStringLiteral("BETA FRETES"), QStringLiteral("N"));
    // Active, but of company 2: it must stay out of the full list and also out of the tab of
    // active carriers.
    transportadora(3, QStringLiteral("GAMA LOGISTICA"), QStringLiteral("S"), 2);
    TfrmTransportadora tela(*dados);
    tela.FormCreate();
    tela.localiza();
    EXPECT_EQ(coluna(tela.lista(), QStringLiteral("NOME")), (QStringList{"ALFA CARGAS", "BETA FRETES"}));
    // Tab 0 shows both statuses, tab 1 the rows with ATIVO 'S' and tab 2 those with 'N'.
    tela.TabSet2Click(1);
    EXPECT_EQ(coluna(tela.lista(), QStringLiteral("NOME")), QStringList{"ALFA CARGAS"});
    tela.TabSet2Click(2);
    EXPECT_EQ(coluna(tela.lista(), QStringLiteral("NOME")), QStringList{"BETA FRETES"});
    tela.TabSet2Click(0);
    // A click on a column title makes that column the one searched and sorted by. The search
    // caption takes its name and the title itself gains the >> mark.
    tela.DBGrid1TitleClick(1);
    EXPECT_EQ(tela.captionLocalizar, QStringLiteral("F6 | Localizar <<Nome/Razão>>"));
    EXPECT_EQ(tela.titulo(1), QStringLiteral(">>Nome/Razão"));
    // Typing filters at once on the chosen column: "BE" keeps BETA FRETES and drops ALFA CARGAS.
    tela.edtLocChange(QStringLiteral("BE"));
    EXPECT_EQ(coluna(tela.lista(), QStringLiteral("NOME")), QStringList{"BETA FRETES"});
    // A quote in the search is a value, never part of the statement.
    tela.edtLocChange(QStringLiteral("B' OR '1'='1"));
    EXPECT_TRUE(coluna(tela.lista(), QStringLiteral("NOME")).isEmpty());
    // The report's parameter line is put together from the list's current state: the tab's name,
    // the search text exactly as typed, quotes included, and the caption of the sort column.
    EXPECT_EQ(tela.frxReportGetValue(), QStringLiteral(" | SITUAÇÃO:Todos | FILTRO:B' OR '1'='1 | ORDENADO: Nome/Razão"));
}

TEST_F(Transportadora, NewCarrier_CompanyCodeActiveAndTheCompanysPlace)
{
    // The city is written with its accent here and without it in the city table, so the value
    // expected below can be traced to the company's row.
    executa(QStringLiteral("update EMPRESA set UF='SC', ID_CIDADE=4205407, CIDADE='FLORIANÓPOLIS' where CODIGO=1"));
    TfrmTransportadora tela(*dados);
    tela.FormCreate();
    ASSERT_TRUE(tela.novo());
    EXPECT_EQ(dados->qryTransp.state(), db::DatasetState::Insert);
    // The code is given when the insert opens, not at the save; the first-driver test relies on
    // reading it from an unsaved carrier.
    EXPECT_GT(dados->qryTransp.fieldByName(QStringLiteral("CODIGO")).asInteger(), 0);
    EXPECT_EQ(campo("ATIVO"), "S");
    EXPECT_EQ(dados->qryTransp.fieldByName(QStringLiteral("EMPRESA")).asInteger(), 1);
    EXPECT_EQ(campo("UF"), "SC");
    EXPECT_EQ(dados->qryTransp.fieldByName(QStringLiteral("COD_CIDADE")).asInteger(), 4205407);
    EXPECT_EQ(campo("CIDADE"), QStringLiteral("FLORIANÓPOLIS"));
    // Called with the row still in insert, as when the user closes the editor without saving.
    tela.aposEditor();
    EXPECT_EQ(contaLinhas(QStringLiteral("select * from TRANSPORTADORA")), 0) << "a carrier left unsaved is discarded";
}

// One refused save. The carrier starts complete, and the case spoils it through the document
// fields, through one emptied column, or both. vazio is dereferenced to see whether it is empty,
// so it must be "" and never null.
struct CasoSalvar {
    const char *nome;
    const char *vazio;    // the column left empty ("" none)
    const char *pessoa;
    const char *cnpj;
    const char *ie;
    Kind tipo;            // the box the user sees
    const char *mensagem; // its text, or part of it
};
// GoogleTest finds this by the argument's namespace and prints the case's name instead of the
// bytes of its pointers.
void PrintTo(const CasoSalvar &c, std::ostream *os) { *os << c.nome; }

class SalvarTransportadora : public Transportadora, public ::testing::WithParamInterface<CasoSalvar> {};

// Each refused save shows its message and stores nothing; the editor keeps the row.
TEST_P(SalvarTransportadora, RefusedWithItsMessageAndNothingStored)
{
    const CasoSalvar &c = GetParam();
    auto tela = novaNoEditor(QString::fromUtf8(c.pessoa), QString::fromUtf8(c.cnpj), QString::fromUtf8(c.ie));
    // Emptied after the editor is ready, so the other columns stay filled and the message can be
    // put down to this one.
    if (*c.vazio)
        dados->qryTransp.fieldByName(QString::fromLatin1(c.vazio)).setAsString(QString());
    // The expected box is announced before the click, because it comes up while cxGravarClick is
    // still running.
    dialogos->expect(c.tipo, {}, QString::fromUtf8(c.mensagem));
    EXPECT_FALSE(tela->cxGravarClick());
    // Still in insert: the user can correct the field and save again without typing the carrier
    // anew.
    EXPECT_EQ(dados->qryTransp.state(), db::DatasetState::Insert);
    EXPECT_EQ(contaLinhas(QStringLiteral("select * from TRANSPORTADORA")), 0);
    tela->cxSairClick();
}

// Two cases with two faults each fix the order of the checks: a missing name is reported before a
// bad CPF, and a bad CPF before a missing street. The good CNPJ ends in 61 because its weighted
// sums are 214 and 230: 214 mod 11 is 5, giving 6, and 230 mod 11 is 10, giving 1. Ending it in 00
// breaks both digits.
INSTANTIATE_TEST_SUITE_P(
    Casos, SalvarTransportadora,
    ::testing::Values(
        CasoSalvar{"NoType", "PESSOA", "FÍSICA", "529.982.247-25", "", Kind::Information, "Digite o Tipo de Pessoa!"},
        CasoSalvar{"NoDocument", "CNPJ", "FÍSICA", "529.982.247-25", "", Kind::Information, "Digite CNPJ!"},
        CasoSalvar{"NoName", "NOME", "FÍSICA", "529.982.247-25", "", Kind::Information, "Digite NOME!"},
        CasoSalvar{"NoNameBeforeABadCpf", "NOME", "FÍSICA", "111.222.333-44", "", Kind::Information, "Digite NOME!"},
        CasoSalvar{"BadCpf", "", "FÍSICA", "111.222.333-44", "", Kind::Error, "inválid"},
        CasoSalvar{"BadCnpj", "", "JURÍDICA", "11.444.777/0001-00", "", Kind::Error, "inválid"},
        CasoSalvar{"BadStateRegistration", "", "JURÍDICA", "11.444.777/0001-61", "123", Kind::Error, "inválid"},
        CasoSalvar{"BadCpfBeforeNoStreet", "ENDERECO", "FÍSICA", "111.222.333-44", "", Kind::Error, "inválid"},
        CasoSalvar{"NoStreet", "ENDERECO", "FÍSICA", "529.982.247-25", "", Kind::Information, "Digite ENDEREÇO!"},
        CasoSalvar{"NoDistrict", "BAIRRO", "FÍSICA", "529.982.247-25", "", Kind::Information, "Digite BAIRRO!"},
        CasoSalvar{"NoCity", "CIDADE", "FÍSICA", "529.982.247-25", "", Kind::Information, "Digite MUNICIPIO!"},
        CasoSalvar{"NoState", "UF", "FÍSICA", "529.982.247-25", "", Kind::Information, "Digite UF!"}),
    [](const auto &info) { return std::string(info.param.nome); });

struct CasoAceito {
    const char *nome;
    const char *pessoa;
    const char *cnpj;
    const char *ie;
};
void PrintTo(const CasoAceito &c, std::ostream *os) { *os << c.nome; }

// The counterpart of the refused cases: a document of zeros passes for either kind of person
// although an empty one is refused, and a legal person may leave IE empty although "123" is
// refused.
class AceitaTransportadora : public Transportadora, public ::testing::WithParamInterface<CasoAceito> {};

TEST_P(AceitaTransportadora, StoredWithoutTheSkippedCheck)
{
    const CasoAceito &c = GetParam();
    auto tela = novaNoEditor(QString::fromUtf8(c.pessoa), QString::fromUtf8(c.cnpj), QString::fromUtf8(c.ie));
    EXPECT_TRUE(tela->cxGravarClick());
    // Searched with the punctuation of the case, so this also checks that the document is stored
    // as typed.
    EXPECT_EQ(contaLinhas(QStringLiteral("select * from TRANSPORTADORA where CNPJ=:D"), {{"D", QString::fromUtf8(c.cnpj)}}), 1);
}

INSTANTIATE_TEST_SUITE_P(Casos, AceitaTransportadora,
                         ::testing::Values(CasoAceito{"ZeroCpf", "FÍSICA", "000.000.000-00", ""},
                                           CasoAceito{"ZeroCnpj", "JURÍDICA", "00.000.000/0000-00", ""},
                                           CasoAceito{"LegalPersonWithoutStateRegistration", "JURÍDICA", "11.444.777/0001-61", ""},
                                           CasoAceito{"ValidCpf", "FÍSICA", "529.982.247-25", ""}),
                         [](const auto &info) { return std::string(info.param.nome); });

// The city chosen in the drop-down (its code) wins over the text a lookup wrote.
TEST_F(Transportadora, Save_CityOfTheDropDownWins)
{
    auto tela = novaNoEditor(kFisica, QStringLiteral("529.982.247-25"));
    // COD_CIDADE keeps 4205407, so at the moment of the save the code and the text name the city
    // differently.
    dados->qryTransp.fieldByName(QStringLiteral("CIDADE")).setAsString(QStringLiteral("FLORIPA"));
    ASSERT_TRUE(tela->cxGravarClick());
    // The city table spells it without the accent.
    EXPECT_EQ(isql(QStringLiteral("select CIDADE, COD_CIDADE from TRANSPORTADORA;")), QStringList{QStringLiteral("FLORIANOPOLIS 4205407")});
}

// The first driver of a carrier being typed stores the carrier first; the driver carries its code.
TEST_F(Transportadora, FirstDriverOfANewCarrier_StoresTheCarrierFirst)
{
    auto tela = novaNoEditor(kFisica, QStringLiteral("000.000.000-00"));
    // Taken before anything is stored, to compare with the driver's foreign key at the end.
    const int codigo = int(dados->qryTransp.fieldByName(QStringLiteral("CODIGO")).asInteger());
    // One call does two steps in a fixed order: it posts the carrier, then opens an insert on
    // motoristas().
    ASSERT_TRUE(tela->novoMotorista());
    EXPECT_EQ(isql(QStringLiteral("select NOME from TRANSPORTADORA;")), QStringList{"TRANSPORTES RAPIDO SUL LTDA"});
    db::Query &m = tela->motoristas();
    m.fieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("JOSE DA SILVA"));
    m.fieldByName(QStringLiteral("CPF")).setAsString(QStringLiteral("52998224725"));
    // The test never sets FK_TRANSPORTADORA; the code seen below was put there by the editor's
    // side.
    m.post();
    EXPECT_EQ(isql(QStringLiteral("select FK_TRANSPORTADORA, NOME, CPF from TRANSPORTADORA_MOTORISTA;")),
              QStringList{QStringLiteral("%1 JOSE DA SILVA 52998224725").arg(codigo)});
}

// A carrier the database refuses (no name) adds no driver: the error is shown.
TEST_F(Transportadora, CarrierRefused_NoDriverAdded)
{
    auto tela = novaNoEditor(kFisica, QStringLiteral("000.000.000-00"));
    // The save button would answer a missing name with "Digite NOME!". novoMotorista does not stop
    // at that check, so an error box is expected here instead of an information box.
    dados->qryTransp.fieldByName(QStringLiteral("NOME")).clear();
    dialogos->expectError();
    EXPECT_FALSE(tela->novoMotorista());
    // Browse shows that no driver row was left half open after the carrier failed.
    EXPECT_EQ(tela->motoristas().state(), db::DatasetState::Browse);
    EXPECT_EQ(contaLinhas(QStringLiteral("select * from TRANSPORTADORA_MOTORISTA")), 0);
    tela->cxSairClick();
}

// The simulator's answer is the same in both cases; what varies is the local city table, and with
// it the code expected in COD_CIDADE.
struct CasoCidadeCnpj {
    const char *nome;
    const char *cidadeLocal; // how the city table spells the city
    int esperado;
};
void PrintTo(const CasoCidadeCnpj &c, std::ostream *os) { *os << c.nome; }

class BuscaCnpjTransportadora : public Transportadora, public ::testing::WithParamInterface<CasoCidadeCnpj> {};

// The CNPJ lookup on 127.0.0.1: the register's data in upper case, the code of the local city table
// (0 when it spells the city differently), no state-registration query.
TEST_P(BuscaCnpjTransportadora, FillsTheCarrierAndTheCityTablesCode)
{
    // Done before the lookup, which finds the code by comparing the city's name with this
    // description.
    executa(QStringLiteral("update CIDADE set DESCRICAO=:D where CODIGO=4205407"), {{"D", QString::fromUtf8(GetParam().cidadeLocal)}});
    // Registered under the bare 14 digits while the editor holds the CNPJ with punctuation, so the
    // lookup has to strip it to find the company.
    simulador.empresa(QStringLiteral("11444777000161"), testsupport::SimuladorConsultas::empresaCompleta(QStringLiteral("11444777000161")));
    auto tela = novaNoEditor(kJuridica, QStringLiteral("11.444.777/0001-61"));
    tela->btnBuscaCNPJClick();
    EXPECT_EQ(campo("NOME"), "COMERCIAL SOUZA & FILHOS LTDA");
    EXPECT_EQ(campo("ENDERECO"), "RUA DAS ACACIAS");
    // The editor opened with number 15, so 1500 shows that the lookup overwrites what was already
    // filled in.
    EXPECT_EQ(campo("NUMERO"), "1500");
    EXPECT_EQ(campo("BAIRRO"), "CENTRO");
    EXPECT_EQ(campo("CIDADE"), QStringLiteral("FLORIANÓPOLIS"));
    EXPECT_EQ(campo("UF"), "SC");
    EXPECT_EQ(campo("CEP"), "88010400");
    // The answer says FLORIANÓPOLIS and the table FLORIANOPOLIS, and they still match, so accents
    // do not count. In the other case the 4205407 set at the start must become 0 and not linger
    // beside a city that was not found.
    EXPECT_EQ(dados->qryTransp.fieldByName(QStringLiteral("COD_CIDADE")).asInteger(), GetParam().esperado);
    // Stops the test if there is no request, since first() needs an element. Exactly one also
    // means that nothing else was asked.
    ASSERT_EQ(simulador.pedidos().size(), 1);
    EXPECT_EQ(simulador.pedidos().first().target, "/api/cnpj/v1/11444777000161");
    tela->cxSairClick();
}

INSTANTIATE_TEST_SUITE_P(Cidades, BuscaCnpjTransportadora,
                         ::testing::Values(CasoCidadeCnpj{"SameSpelling", "FLORIANOPOLIS", 4205407},
                                           CasoCidadeCnpj{"SpelledDifferently_Zero", "FLORIANOPOLIS (ILHA)", 0}),
                         [](const auto &info) { return std::string(info.param.nome); });

TEST_F(Transportadora, CnpjLookup_NaturalPersonOrBadCnpjAsksNothing)
{
    auto tela = novaNoEditor(kFisica, QStringLiteral("529.982.247-25"));
    dialogos->expectInformation(QStringLiteral("Não é possivel buscar informações de pessoas físicas!"));
    tela->btnBuscaCNPJClick();
    // The same open row goes on to the second refusal: now a legal person, but with wrong check
    // digits.
    dados->qryTransp.fieldByName(QStringLiteral("PESSOA")).setAsString(kJuridica);
    dados->qryTransp.fieldByName(QStringLiteral("CNPJ")).setAsString(QStringLiteral("11.444.777/0001-00"));
    dialogos->expectError(QStringLiteral("inválido"));
    tela->btnBuscaCNPJClick();
    // Checked after both attempts: each was turned down before a request was sent.
    EXPECT_TRUE(simulador.pedidos().isEmpty());
    tela->cxSairClick();
}

// The list printed with its template: the company, PARAMETRO and the carriers, read back from the PDF.
TEST_F(Transportadora, PrintedToPdf_ParameterAndCarriers)
{
    transportadora(1, QStringLiteral("ALFA CARGAS"), QStringLiteral("S"));
    transportadora(2, QStringLiteral("BETA FRETES"), QStringLiteral("N"));
    TfrmTransportadora tela(*dados);
    tela.FormCreate();
    tela.TabSet2Click(1);
    // The folder has to exist first, because QFile::copy does not create it and would fail.
    QDir(pasta.path()).mkpath(QStringLiteral("Relatorio"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(RIDA_RELATORIO_DIR "/RelTransportadora.fr3"),
                            QDir(pasta.path()).filePath(QStringLiteral("Relatorio/RelTransportadora.fr3"))));
    report::Engine relatorio;
    // Hands the template and the list's present rows to the engine, so it must follow the tab
    // click and precede the export.
    tela.preparaRelatorioTransp(relatorio);
    EXPECT_TRUE(relatorio.templateFound()) << relatorio.notice().toStdString();
    const QString pdf = QDir(pasta.path()).filePath(QStringLiteral("transportadoras.pdf"));
    relatorio.exportPdf(pdf);
    // Kept before the text is checked, so a failed check still leaves the PDF to look at.
    testsupport::guardaArquivoArtefato(QStringLiteral("registry/transportadoras.pdf"), pdf);
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    // Also false when pdftotext cannot be started, not just when the minute runs out.
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString texto = QString::fromUtf8(p.readAllStandardOutput());
    for (const QString &esperado : {QStringLiteral("LISTAGEM DE TRANSPORTADORES"), QStringLiteral("MERCADINHO BOA VISTA"),
                                    QStringLiteral("SITUAÇÃO:Ativos"), QStringLiteral("ALFA CARGAS")})
        EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString() << "\n" << texto.toStdString();
    // The inactive carrier is missing from the print too: the report follows the tab chosen in the
    // list.
    EXPECT_FALSE(texto.contains(QStringLiteral("BETA FRETES")));
}

// The windows as a user sees them: the embedded list by its command, the editor on a new carrier.
TEST_F(Transportadora, Windows_ListByItsCommandAndTheEditor)
{
    transportadora(1, QStringLiteral("ALFA CARGAS"), QStringLiteral("S"));
    transportadora(2, QStringLiteral("BETA FRETES"), QStringLiteral("N"));
    ui::TabelaComandos tabela;
    registryui::registraComandos(tabela, *dados);
    const ui::Comando *c = tabela.busca(QStringLiteral("MnMotorista"));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->abertura, ui::Abertura::Embutida);
    EXPECT_EQ(c->chave, QStringLiteral("MnMotorista"));

    registryui::TransportadoraForm lista(*dados);
    lista.show();
    lista.logica().localiza();
    QApplication::processEvents();
    EXPECT_EQ(lista.windowTitle(), QStringLiteral("Transportadores"));
    EXPECT_EQ(lista.TabSet2->tabText(lista.TabSet2->currentIndex()), QStringLiteral("Todos"));
    EXPECT_EQ(lista.DBGrid1->model()->rowCount(), 2);
    EXPECT_TRUE(lista.bbNovo->isVisible());
    testsupport::screenshot(&lista, QStringLiteral("registry-Transportadora"));
    // Changing the tab on the widget, not by TabSet2Click, also checks that the two are connected.
    // One inactive carrier remains.
    lista.TabSet2->setCurrentIndex(2);
    EXPECT_EQ(lista.DBGrid1->model()->rowCount(), 1);

    // Must outlive the form that refers to it; being declared first, it is destroyed last.
    auto logica = novaNoEditor(kJuridica, QStringLiteral("11.444.777/0001-61"));
    registryui::CadTranspForm editor(*logica, *dados);
    editor.show();
    QApplication::processEvents();
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("Cadastro de Transportadora / Motorista"));
    ASSERT_NE(editor.controle(QStringLiteral("Proprietário")), nullptr);
    testsupport::screenshot(&editor, QStringLiteral("registry-CadTransp"));
    // The click runs the same save as cxGravarClick. The count goes by name because two other
    // carriers are in the table.
    editor.cxGravar->click();
    EXPECT_EQ(contaLinhas(QStringLiteral("select * from TRANSPORTADORA where NOME='TRANSPORTES RAPIDO SUL LTDA'")), 1);
}

} // namespace
} // namespace registrytest
