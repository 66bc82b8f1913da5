// The person editor: the save checks as a table of cases on a real database (documents, the
// duplicate check by the document's characters, the company's block, the type), the contact log,
// and the CNPJ and postal-code lookups against the services' simulator.
#include "RegistryFixture.h"

#include "registry/CadPessoa.h"
#include "registry/CadPessoaRapido.h"

#include "core/Dados.h"
#include "support/Artifacts.h"
#include "support/SimuladorConsultas.h"

#include <QJsonDocument>

using namespace registry;

namespace registrytest {
namespace {

// Exercises the person editor from a filled row to the database. A test appends a person to the
// shared qryPessoas, opens the editor on it, queues the dialogs it expects and calls the button
// handlers; the result is read from the row while it is being edited and from PESSOA after a save.
// The lookups by CNPJ and postal code go to a simulator that also records the requests, which lets
// a test prove that nothing was asked. Since the editor works on the shared query, a test that
// does not save leaves through cxSairClick.
const QString kFisica = QStringLiteral("FÍSICA");
// Both names stand above kCasos, which copies them: within one source file, objects are
// initialised in the order of their definition.
const QString kJuridica = QStringLiteral("JURÍDICA");

// `rotinas` here is only the configuration of the services; the editor has a member of the same
// name that does the lookups and receives a copy of it.
class CadPessoa : public RegistryTest {
protected:
    void SetUp() override
    {
        RegistryTest::SetUp();
        // All the service addresses lead to the simulator, so which service was asked can only be
        // told from the path of the request.
        rotinas = net::ConfiguracaoConsultas{simulador.url(), simulador.url(), simulador.url(), QStringLiteral("CHAVE-DE-ACESSO-31-CARACTERES!!")};
    }
    void TearDown() override
    {
        // The hook is static and may hold a lambda that captured this fixture. Left in place, it
        // would be called by a later test with a dangling pointer.
        TDMRotinas::ConsultaIE = nullptr;
        RegistryTest::TearDown();
    }

    void pessoaExistente(int codigo, const QString &razao, const QString &cnpj, const QString &tipo = kJuridica)
    {
        // The person is stored under company 2, so the duplicate cases also show that the check is
        // not confined to one company.
        executa("insert into PESSOA (CODIGO, EMPRESA, TIPO, CNPJ, RAZAO, FANTASIA, CLI, FUN, FORN, ADM, FAB, TRAN, ATIVO, DT_CADASTRO) "
                "values (:C, 2, :T, :D, :R, :R, 'S', 'N', 'N', 'N', 'N', 'N', 'S', current_date)",
                {{"C", codigo}, {"T", tipo}, {"D", cnpj}, {"R", razao}});
    }

    // The editor on a new person, as the people list opens it, every field of the save's
    // questions filled.
    std::unique_ptr<TfrmCadPessoa> novaPessoa(const QString &tipo, const QString &cnpj, const QString &ie = QStringLiteral("0"))
    {
        db::Query &p = dados->qryPessoas;
        if (!p.active())
            p.open();
        // The row stays in insert state until a save or cxSairClick; nothing is in PESSOA before
        // that.
        p.append();
        const auto poe = [&p](const char *c, const QVariant &v) { p.fieldByName(QString::fromLatin1(c)).setValue(v); };
        // A null `tipo` leaves the person without a type, which is what the SemTipo case needs.
        poe("TIPO", tipo);
        poe("CNPJ", cnpj);
        poe("IE", ie);
        // Every blank field would raise a question of its own during the save, so all of them get
        // a value here and a test empties just the ones it is about.
        poe("RAZAO", "JOANA PEREIRA");
        poe("FANTASIA", "JOANA");
        poe("ENDERECO", "RUA DAS ACACIAS");
        poe("NUMERO", "15");
        poe("BAIRRO", "CENTRO");
        poe("MUNICIPIO", "SAO PAULO");
        poe("CODMUN", 3550308);
        poe("CEP", "01001000");
        poe("UF", "SP");
        poe("ISENTO", "2");
        poe("REGIME_TRIBUTARIO", "SIMPLES");
        auto tela = std::make_unique<TfrmCadPessoa>(*dados);
        // Set before any button is used, or a lookup would not go to the simulator.
        tela->rotinas.configuracao = rotinas;
        tela->FormShow();
        return tela;
    }

    int pessoasComNome(const QString &razao)
    {
        return contaLinhas("select * from PESSOA where RAZAO=:R", {{"R", razao}});
    }

    testsupport::SimuladorConsultas simulador;
    net::ConfiguracaoConsultas rotinas;
};

// One save with the state of the database before it and the outcome expected. An empty `texto` on
// a case that is no question means that no dialog may appear, whatever `dialogo` says.
struct CasoSalvar {
    const char *nome;
    QString tipo;
    QString cnpj;
    QString ie;
    QString bloquear;          // EMPRESA.BLOQUEAR_CPF
    QString existente;         // CNPJ of a person already registered ("" none)
    Kind dialogo;              // what the save shows first
    QString texto;             // a piece of its text
    // Read only when `dialogo` is a question.
    bool resposta;             // the answer to a question
    // Stands for both results: the value cxGravarClick returns and whether the new person is in
    // the table.
    bool salva;
};

// GoogleTest finds this by argument type and prints the case's name; without it a failure would
// show the bytes of the struct.
void PrintTo(const CasoSalvar &c, std::ostream *os) { *os << c.nome; }

// Documents are compared without their punctuation: 11.222.333/0001-81, 11222333000181 and
// 112.223.330-00181 are the same fourteen characters, and letters count as well. A CPF of zeros is
// never a duplicate, even with the block on. A state registration of "0" skips its check, while an
// empty one is refused.
const CasoSalvar kCasos[] = {
    {"FisicaSemCpf_ValidatorRefuses", kFisica, "", "", "N", "", Kind::Error, "CPF não pode ser vazio.", false, false},
    {"FisicaCpfInvalido_ValidatorRefuses", kFisica, "529.982.247-26", "", "N", "", Kind::Error, "CPF inválido", false, false},
    {"FisicaCpfZerado_SavesAndIsNeverADuplicate", kFisica, "000.000.000-00", "", "S", "000.000.000-00", Kind::Information, "", false, true},
    {"MesmoCnpj_AsksAndNoKeepsEditing", kJuridica, "11.222.333/0001-81", "0", "N", "11.222.333/0001-81", Kind::Question,
     "Já existe pessoa cadastrada com este CPF/CNPJ!\r\nDeseja Continuar?", false, false},
    {"MesmoCnpj_YesSavesASecondPerson", kJuridica, "11.222.333/0001-81", "0", "N", "11.222.333/0001-81", Kind::Question,
     "Deseja Continuar?", true, true},
    {"MesmoCnpjSemMascara_IsFoundAsDuplicate", kJuridica, "11.222.333/0001-81", "0", "N", "11222333000181", Kind::Question,
     "Já existe pessoa cadastrada com este CPF/CNPJ!", false, false},
    {"MesmoCnpjSobOutraMascara_IsFoundAsDuplicate", kJuridica, "11.222.333/0001-81", "0", "N", "112.223.330-00181", Kind::Question,
     "Já existe pessoa cadastrada com este CPF/CNPJ!", false, false},
    {"MesmoCnpjComBloqueio_RefusedNamingTheFirstPerson", kJuridica, "11.222.333/0001-81", "0", "S", "11.222.333/0001-81", Kind::Error,
     "Já existe pessoa cadastrada com este CPF/CNPJ!\r\nPRIMEIRA PESSOA", false, false},
    {"MesmoCnpjComLetras_IsFoundAsDuplicate", kJuridica, "12.ABC.345/01DE-35", "0", "N", "12ABC34501DE35", Kind::Question,
     "Já existe pessoa cadastrada com este CPF/CNPJ!", false, false},
    {"JuridicaIeZero_SkipsTheStateRegistrationCheck", kJuridica, "11.444.777/0001-61", "0", "N", "", Kind::Information, "", false, true},
    {"JuridicaIeVazia_IsChecked", kJuridica, "11.444.777/0001-61", "", "N", "", Kind::Error, "Inscrição Estadual não pode ser vazio.", false, false},
    {"JuridicaIeInvalida_IsChecked", kJuridica, "11.444.777/0001-61", "110.042.490.115", "N", "", Kind::Error, "Inscrição Estadual inválida", false, false},
    {"JuridicaIeValida_Saves", kJuridica, "11.444.777/0001-61", "110.042.490.114", "N", "", Kind::Information, "", false, true},
    {"JuridicaCnpjInvalido_ValidatorRefuses", kJuridica, "11.444.777/0001-62", "0", "N", "", Kind::Error, "CNPJ inválido", false, false},
    {"SemTipo_AsksForTheType", QString(), "529.982.247-25", "", "N", "", Kind::Information, "Selecione o Tipo de Pessoa!", false, false},
};

// CadPessoa supplies the test fixture and the second base only the parameter, so the plain tests
// of CadPessoa are not repeated for each case.
class SalvarPessoa : public CadPessoa, public ::testing::WithParamInterface<CasoSalvar> {};

TEST_P(SalvarPessoa, SaveFollowsTheChecks)
{
    const CasoSalvar &c = GetParam();
    // There is no where clause, so the setting holds for whichever company the check reads.
    executa("update EMPRESA set BLOQUEAR_CPF=:B", {{"B", c.bloquear}});
    // The first person's type follows the document: the CPF of zeros belongs to a natural person,
    // the rest to companies. Its name differs from the new one's and is therefore not counted
    // below.
    if (!c.existente.isEmpty())
        pessoaExistente(50, QStringLiteral("PRIMEIRA PESSOA"), c.existente, c.existente.startsWith("000") ? kFisica : kJuridica);
    auto tela = novaPessoa(c.tipo, c.cnpj, c.ie);
    // Only a question carries an answer. A case without text queues nothing, and the save has to
    // pass without any dialog.
    if (c.dialogo == Kind::Question)
        dialogos->expect(Kind::Question, c.resposta, c.texto);
    else if (!c.texto.isEmpty())
        dialogos->expect(c.dialogo, {}, c.texto);
    const bool fechou = tela->cxGravarClick();
    EXPECT_EQ(fechou, c.salva);
    EXPECT_EQ(pessoasComNome(QStringLiteral("JOANA PEREIRA")), c.salva ? 1 : 0);
    // A dialog that was expected but not shown would still be pending here.
    EXPECT_EQ(dialogos->pending(), 0);
    if (!c.salva) {
        // Everything typed is still there, in edit.
        EXPECT_EQ(dados->qryPessoas.state(), db::DatasetState::Insert);
        EXPECT_EQ(dados->qryPessoas.fieldByName("CNPJ").asString(), c.cnpj);
        tela->cxSairClick();
    }
}

// The case name becomes part of the test name, so it may hold only letters, digits and underscores
// and must be unique.
INSTANTIATE_TEST_SUITE_P(Casos, SalvarPessoa, ::testing::ValuesIn(kCasos),
                         [](const auto &info) { return std::string(info.param.nome); });

TEST_F(CadPessoa, UnchangedExistingPerson_IsNotItsOwnDuplicate)
{
    pessoaExistente(7, QStringLiteral("JOANA PEREIRA"), QStringLiteral("529.982.247-25"), kFisica);
    // Fills what pessoaExistente leaves out; a blank field would raise a question and spoil the
    // check that no dialog was shown.
    executa("update PESSOA set ENDERECO='RUA A', NUMERO='1', BAIRRO='B', MUNICIPIO='SAO PAULO', CODMUN=3550308, CEP='01001000', "
            "UF='SP', ISENTO='2', REGIME_TRIBUTARIO='SIMPLES', IE='' where CODIGO=7");
    // As a list of another company's persons would hold it.
    dados->qryPessoas.close();
    // The person belongs to company 2, so the query is replaced by one without a company
    // condition. It is closed first and opened again to take the new text.
    dados->qryPessoas.setSql("select * from PESSOA where CODIGO>0");
    dados->qryPessoas.open();
    ASSERT_TRUE(dados->qryPessoas.locate("CODIGO", 7));
    dados->qryPessoas.edit();
    TfrmCadPessoa tela(*dados);
    tela.FormShow();
    // The table does hold this CPF, but in the very row being edited, so the duplicate check has
    // to leave out the person's own code.
    EXPECT_TRUE(tela.cxGravarClick());
    EXPECT_EQ(dialogos->shown().size(), 0);
}

TEST_F(CadPessoa, EmptyFieldsAreAskedInOrder_NoStopsAtTheField)
{
    // The CPF of zeros passes the document checks, which leaves just the questions about blank
    // fields.
    auto tela = novaPessoa(kFisica, QStringLiteral("000.000.000-00"));
    dados->qryPessoas.fieldByName("FANTASIA").setAsString("");
    // A single blank counts as not filled in.
    dados->qryPessoas.fieldByName("BAIRRO").setAsString(" ");
    // Yes goes on to the next blank field and no stops there, so the second question proves both
    // the order and the effect of the first answer.
    dialogos->expectQuestion(true, "O campo APELIO/FANTASIA não foi preenchido!\r\nDeseja prosseguir com o cadastro mesmo assim?");
    dialogos->expectQuestion(false, "O campo BAIRRO não foi preenchido!");
    EXPECT_FALSE(tela->cxGravarClick());
    EXPECT_EQ(tela->foco, "Bairro");
    tela->cxSairClick();
}

TEST_F(CadPessoa, LeavingTheNickname_TakesTheName)
{
    auto tela = novaPessoa(kFisica, QStringLiteral("000.000.000-00"));
    dados->qryPessoas.fieldByName("FANTASIA").setAsString("");
    // The handler for leaving the field is called directly and fills the empty nickname from
    // RAZAO.
    tela->DBEdit22Exit();
    EXPECT_EQ(dados->qryPessoas.fieldByName("FANTASIA").asString(), "JOANA PEREIRA");
    tela->cxSairClick();
}

TEST_F(CadPessoa, MaskAndLabelFollowTheType)
{
    auto tela = novaPessoa(kFisica, QStringLiteral("000.000.000-00"));
    EXPECT_EQ(tela->mascaraCnpj, "###.###.###-##;1;");
    EXPECT_EQ(tela->rotuloNascimento, "DT.Nascimento");
    EXPECT_TRUE(tela->funcionarioHabilitado);
    dados->qryPessoas.fieldByName("TIPO").setAsString(kJuridica);
    // Both events are raised by hand after the type changes, as no control is there to send them.
    tela->DBComboBox1Exit();
    tela->dsClientesDataChange();
    // The slash occurs in the CNPJ mask and not in the one for a CPF.
    EXPECT_TRUE(tela->mascaraCnpj.contains("/"));
    EXPECT_EQ(tela->rotuloNascimento, "DT.Abertura");
    EXPECT_FALSE(tela->funcionarioHabilitado);
    tela->cxSairClick();
}

TEST_F(CadPessoa, FirstContact_SavesTheNewPersonFirst_AndEscKeepsIt)
{
    auto tela = novaPessoa(kFisica, QStringLiteral("000.000.000-00"));
    // A contact refers to its person by code, so the person must be stored before the contact row
    // can be filled.
    ASSERT_TRUE(tela->novoContato());
    // Read after novoContato, when the new person has been saved under its code.
    const int codigo = dados->qryPessoas.fieldByName("CODIGO").asInteger();
    EXPECT_EQ(pessoasComNome("JOANA PEREIRA"), 1) << "the person exists before its first contact";
    db::Query &c = tela->qryContatos;
    EXPECT_EQ(c.fieldByName("FK_PESSOA").asInteger(), codigo);
    EXPECT_EQ(c.fieldByName("FK_USUARIO").asInteger(), 1);
    EXPECT_EQ(c.fieldByName("FK_EMPRESA").asInteger(), 1);
    EXPECT_EQ(tela->foco, "Data do Retorno");
    c.fieldByName("TITULO").setAsString("RETORNAR ORCAMENTO");
    c.post();
    // Leaving the editor no longer undoes the person, since the row was already posted for the
    // contact.
    tela->cxSairClick();
    EXPECT_EQ(pessoasComNome("JOANA PEREIRA"), 1);
    EXPECT_EQ(contaLinhas("select * from PESSOA_CONTATO where FK_PESSOA=:P and TITULO='RETORNAR ORCAMENTO'", {{"P", codigo}}), 1);
}

TEST_F(CadPessoa, PhotoIsStoredAndCleared)
{
    auto tela = novaPessoa(kFisica, QStringLiteral("000.000.000-00"));
    // 62 bytes that begin with the mark of a bitmap but are no complete picture. The test compares
    // bytes only, so the save must store them unchanged.
    const QByteArray bmp = QByteArray("BM") + QByteArray(60, '\x01');
    tela->defineFoto(bmp);
    ASSERT_TRUE(tela->cxGravarClick());
    EXPECT_EQ(valor("select FOTO from PESSOA where RAZAO='JOANA PEREIRA'").toByteArray(), bmp);
    // The query is still on the saved person and is put back into edit, so the second save changes
    // that row and adds none.
    dados->qryPessoas.edit();
    tela->BitBtn1Click();
    ASSERT_TRUE(tela->cxGravarClick());
    // Clearing the photo has to store NULL and not an empty value.
    EXPECT_TRUE(valor("select FOTO from PESSOA where RAZAO='JOANA PEREIRA'").isNull());
}

// --- CNPJ lookup from the person editor ---

class BuscaCnpj : public CadPessoa {
protected:
    std::unique_ptr<TfrmCadPessoa> juridica(const QString &cnpj = QStringLiteral("11.444.777/0001-61"))
    {
        auto tela = novaPessoa(kJuridica, cnpj);
        // Stands in for the state registration service: it notes the document and state it was
        // asked for and answers with a null text. It captures this fixture, which is why TearDown
        // resets it.
        TDMRotinas::ConsultaIE = [this](const QString &doc, const QString &uf) {
            consultasIE << doc + "/" + uf;
            return QString();
        };
        return tela;
    }
    // Reads the shared query, so it gives the value in the row being edited before anything is
    // saved.
    QString campo(const char *c) { return dados->qryPessoas.fieldByName(QString::fromLatin1(c)).asString(); }
    QStringList consultasIE;
};

TEST_F(BuscaCnpj, CompleteReply_FillsTheRowInUpperCaseAndAsksTheStateRegistration)
{
    simulador.empresa("11444777000161", testsupport::SimuladorConsultas::empresaCompleta("11444777000161"));
    auto tela = juridica();
    tela->BitBtn2Click();
    EXPECT_EQ(campo("RAZAO"), "COMERCIAL SOUZA & FILHOS LTDA");
    EXPECT_EQ(campo("FANTASIA"), "MERCADO SOUZA");
    EXPECT_EQ(campo("ENDERECO"), "RUA DAS ACACIAS") << "street type, a blank, street";
    EXPECT_EQ(campo("NUMERO"), "1500");
    EXPECT_EQ(campo("BAIRRO"), "CENTRO");
    EXPECT_EQ(campo("MUNICIPIO"), QStringLiteral("FLORIANÓPOLIS"));
    EXPECT_EQ(campo("COMPLEMENTO"), "SALA 2");
    // The row held SP before the lookup, so the reply replaces values that were already filled in.
    EXPECT_EQ(campo("UF"), "SC");
    EXPECT_EQ(campo("CEP"), "88010400");
    EXPECT_EQ(campo("EMAIL1"), "CONTATO@MERCADOSOUZA.COM.BR");
    EXPECT_EQ(campo("FONE1"), "4833224455");
    // Was 3550308 before: city, state and code change together.
    EXPECT_EQ(dados->qryPessoas.fieldByName("CODMUN").asInteger(), 4205407);
    // Asked once, with the bare digits of the CNPJ and the state from the reply rather than the SP
    // first typed.
    EXPECT_EQ(consultasIE, QStringList{"11444777000161/SC"});
    // The partners come as one text, their names separated by a comma and a blank.
    EXPECT_EQ(tela->rotinas.Pessoa.socioAdministrador, "MARIA DAS GRACAS SOUZA, JOAO CARLOS SOUZA");
    EXPECT_EQ(tela->rotinas.Pessoa.cnae, "4711302");
    ASSERT_EQ(simulador.pedidos().size(), 1);
    EXPECT_EQ(simulador.pedidos().first().target, "/api/cnpj/v1/11444777000161");
    EXPECT_EQ(simulador.pedidos().first().header("Accept"), "application/json, text/plain; q=0.9, text/html;q=0.8,");
    testsupport::guardaArtefato("registry/cnpj-resposta.json",
                                QJsonDocument(testsupport::SimuladorConsultas::empresaCompleta("11444777000161")).toJson());
    tela->cxSairClick();
}

TEST_F(BuscaCnpj, NullTradeName_TakesTheName)
{
    QJsonObject r = testsupport::SimuladorConsultas::empresaCompleta("11444777000161");
    // The member is present but null, which is accepted for the trade name; the editor then uses
    // the company's name.
    r["nome_fantasia"] = QJsonValue::Null;
    simulador.empresa("11444777000161", r);
    auto tela = juridica();
    tela->BitBtn2Click();
    EXPECT_EQ(campo("FANTASIA"), "COMERCIAL SOUZA & FILHOS LTDA");
    tela->cxSairClick();
}

TEST_F(BuscaCnpj, NullIbgeCode_FillsTheRestAndStopsBeforeTheStateRegistration)
{
    QJsonObject r = testsupport::SimuladorConsultas::empresaCompleta("11444777000161");
    r["codigo_municipio_ibge"] = QJsonValue::Null;
    simulador.empresa("11444777000161", r);
    auto tela = juridica();
    // The null code fails in the conversion to a number. The name and telephone checked below were
    // copied before that point, while the state registration comes after it and is never asked.
    dialogos->expectError("não é um valor inteiro válido");
    tela->BitBtn2Click();
    EXPECT_EQ(campo("RAZAO"), "COMERCIAL SOUZA & FILHOS LTDA");
    EXPECT_EQ(campo("FONE1"), "4833224455");
    EXPECT_TRUE(consultasIE.isEmpty());
    tela->cxSairClick();
}

// A reply that cannot be used and the message it leads to. A `status` of 0 means that no reply is
// set up, so the simulator treats the CNPJ as unknown.
struct RespostaRuim {
    const char *nome;
    QByteArray corpo;
    int status;
    Kind dialogo;
    const char *texto;
};
void PrintTo(const RespostaRuim &c, std::ostream *os) { *os << c.nome; }

// Inherits the lookup helpers together with the parameter; the tests of BuscaCnpj itself are not
// run again for each reply.
class BuscaCnpjFalha : public BuscaCnpj, public ::testing::WithParamInterface<RespostaRuim> {};

// A failed lookup no longer copies the cleared record over the person: nothing changes.
TEST_P(BuscaCnpjFalha, RowIsLeftAsItWas)
{
    const RespostaRuim &c = GetParam();
    // With status 0 nothing is registered and the simulator gives its own answer for an unknown
    // CNPJ.
    if (c.status > 0)
        simulador.respostaCnpj("11444777000161", c.corpo, c.status);
    auto tela = juridica();
    dialogos->expect(c.dialogo, {}, QString::fromUtf8(c.texto));
    tela->BitBtn2Click();
    // These are the values novaPessoa filled in. A reply that fails on one member must leave the
    // others uncopied too, as in the case without "municipio".
    EXPECT_EQ(campo("RAZAO"), "JOANA PEREIRA");
    EXPECT_EQ(campo("ENDERECO"), "RUA DAS ACACIAS");
    EXPECT_EQ(campo("MUNICIPIO"), "SAO PAULO");
    EXPECT_EQ(dados->qryPessoas.fieldByName("CODMUN").asInteger(), 3550308);
    EXPECT_TRUE(consultasIE.isEmpty());
    tela->cxSairClick();
}

// The member is taken out altogether, which differs from a null one: a missing member is an error
// that names it.
QByteArray semMembro(const char *membro)
{
    QJsonObject r = testsupport::SimuladorConsultas::empresaCompleta("11444777000161");
    r.remove(QString::fromLatin1(membro));
    return QJsonDocument(r).toJson();
}

// The message follows the body and not the status: the 502 page is reported as JSON that cannot be
// parsed, and an empty body has a text of its own.
INSTANTIATE_TEST_SUITE_P(
    Respostas, BuscaCnpjFalha,
    ::testing::Values(RespostaRuim{"Vazia", "", 200, Kind::Information, "A resposta da API está vazia."},
                      RespostaRuim{"NaoJson", "<html>502 Bad Gateway</html>", 502, Kind::Information,
                                   "Não foi possível parsear o JSON de resposta ou o objeto raiz é nulo."},
                      RespostaRuim{"JsonNulo", "null", 200, Kind::Information, "Não foi possível parsear"},
                      RespostaRuim{"CnpjDesconhecido", "", 0, Kind::Error, "razao_social"},
                      RespostaRuim{"SemMunicipio", semMembro("municipio"), 200, Kind::Error, "\"municipio\""}),
    [](const auto &info) { return std::string(info.param.nome); });

TEST_F(BuscaCnpj, NaturalPerson_IsNotLookedUp)
{
    // The CPF is a valid one, so the refusal can only come from the type of person.
    auto tela = novaPessoa(kFisica, QStringLiteral("529.982.247-25"));
    dialogos->expectInformation("Não é possivel buscar informações de pessoas físicas!");
    tela->BitBtn2Click();
    EXPECT_TRUE(simulador.pedidos().isEmpty());
    tela->cxSairClick();
}

TEST_F(BuscaCnpj, InvalidCnpj_GetsTheValidatorsMessageAndNothingIsAsked)
{
    // Just the last check digit differs from the valid number. It is refused before any request is
    // sent.
    auto tela = juridica(QStringLiteral("11.444.777/0001-62"));
    dialogos->expectError("CNPJ inválido");
    tela->BitBtn2Click();
    EXPECT_TRUE(simulador.pedidos().isEmpty());
    tela->cxSairClick();
}

// --- postal codes, per screen ---

testsupport::EnderecoSimulado enderecoSaoPaulo()
{
    // Given in mixed case and with accents; the editor has to turn it into upper case and keep the
    // accents. The street type is apart from the street, and the two are joined by a blank when
    // copied.
    return {"Praça", "da Sé", "lado ímpar", "Sé", "São Paulo", "SP", "3550308"};
}

TEST_F(CadPessoa, PostalCode_PersonEditorCopiesTheViaCepAddressWithItsIbgeCode)
{
    simulador.endereco("01001000", enderecoSaoPaulo());
    auto tela = novaPessoa(kFisica, QStringLiteral("000.000.000-00"));
    // novaPessoa already filled in São Paulo's code, the very one expected below. Without this
    // reset the check would pass even if the code were never copied.
    dados->qryPessoas.fieldByName("CODMUN").setAsInteger(0);
    tela->btnCEPClick("01001-000");
    db::Query &p = dados->qryPessoas;
    EXPECT_EQ(p.fieldByName("ENDERECO").asString(), QStringLiteral("PRAÇA DA SÉ"));
    EXPECT_EQ(p.fieldByName("BAIRRO").asString(), QStringLiteral("SÉ"));
    EXPECT_EQ(p.fieldByName("COMPLEMENTO").asString(), QStringLiteral("LADO ÍMPAR"));
    EXPECT_EQ(p.fieldByName("MUNICIPIO").asString(), QStringLiteral("SÃO PAULO"));
    EXPECT_EQ(p.fieldByName("CODMUN").asInteger(), 3550308);
    EXPECT_EQ(p.fieldByName("UF").asString(), "SP");
    EXPECT_EQ(p.fieldByName("CEP").asString(), "01001000") << "the postal code stays as typed";
    EXPECT_EQ(tela->foco, QStringLiteral("Endereço"));
    ASSERT_EQ(simulador.pedidos().size(), 1);
    // This path belongs to ViaCep, and the hyphen typed by the user is gone from it.
    EXPECT_EQ(simulador.pedidos().first().target, "/ws/01001000/json/");
    tela->cxSairClick();
}

TEST_F(CadPessoa, PostalCode_NotFound_SaysSoAndCopiesNothing)
{
    auto tela = novaPessoa(kFisica, QStringLiteral("000.000.000-00"));
    // No address was registered for this postal code, so the simulator finds none.
    dialogos->expectInformation("Nenhum Endereço encontrado");
    tela->btnCEPClick("99999-999");
    EXPECT_EQ(dados->qryPessoas.fieldByName("ENDERECO").asString(), "RUA DAS ACACIAS");
    tela->cxSairClick();
}

// The same reply is looked up against two spellings of the city; `esperado` is the code the person
// must end up with.
struct CasoCidade {
    const char *nome;
    const char *cidadeLocal; // spelling in the city table
    int esperado;
};
void PrintTo(const CasoCidade &c, std::ostream *os) { *os << c.nome; }

// Runs the quick dialog once for each spelling, on top of the common person fixture.
class CepRapido : public CadPessoa, public ::testing::WithParamInterface<CasoCidade> {};

// The quick dialog asks República Virtual and keeps the local city table's code.
TEST_P(CepRapido, IbgeCodeComesFromTheCityTable)
{
    // The city's real code is removed and 9999 takes its place, so a code taken from the service's
    // reply could not be mistaken for one found in the table.
    executa("delete from CIDADE where CODIGO=3550308");
    executa("insert into CIDADE (CODIGO, DESCRICAO, UF) values (9999, :D, 'SP')", {{"D", GetParam().cidadeLocal}});
    simulador.endereco("01001000", enderecoSaoPaulo());
    TfrmCadPessoaRapido tela(*dados);
    // The dialog has lookups of its own and needs the simulator's addresses just as the editor
    // does.
    tela.rotinas.configuracao = rotinas;
    tela.abre(0);
    tela.btnCEPClick("01001-000");
    EXPECT_EQ(tela.qryPessoas.fieldByName("ENDERECO").asString(), QStringLiteral("PRAÇA DA SÉ"));
    EXPECT_EQ(tela.qryPessoas.fieldByName("MUNICIPIO").asString(), QStringLiteral("SÃO PAULO"));
    // "São Paulo" from the service matches SAO PAULO in the table, so accents and case do not
    // matter, but the abbreviated S. PAULO does not match and the code becomes 0.
    EXPECT_EQ(tela.qryPessoas.fieldByName("CODMUN").asInteger(), GetParam().esperado);
    ASSERT_EQ(simulador.pedidos().size(), 1);
    EXPECT_EQ(simulador.pedidos().first().path(), "/web_cep.php");
    // Only the beginning of the configured key is compared, up to its closing punctuation.
    EXPECT_TRUE(simulador.pedidos().first().query().contains("chave=CHAVE-DE-ACESSO-31-CARACTERES"));
    tela.cxSairClick();
}

INSTANTIATE_TEST_SUITE_P(Cidades, CepRapido,
                         ::testing::Values(CasoCidade{"SameSpelling", "SAO PAULO", 9999}, CasoCidade{"SpelledDifferently_Zero", "S. PAULO", 0}),
                         [](const auto &info) { return std::string(info.param.nome); });

// The carrier dialog's row: the city goes to CIDADE and COD_CIDADE, no complement, and the code is
// the local table's whatever code the service gave.
TEST_F(CadPessoa, PostalCode_CarrierRowTakesCityAndTheLocalTablesCode)
{
    // The code given here differs on purpose from the local table's 4205407, so the last check
    // tells which of the two was used.
    simulador.endereco("88010400", {"Rua", "Felipe Schmidt", "sala 3", "Centro", "Florianópolis", "SC", "4299999"});
    // This local object hides the fixture's member of the same name, hence the `this->` to reach
    // the configuration.
    TDMRotinas rotinas(this->rotinas);
    const auto enderecos = rotinas.BuscaCEP(net::WebServiceCep::ViaCep, "88010-400");
    // Tested before it is dereferenced, and exactly one address is needed for first() to be the
    // right one.
    ASSERT_TRUE(enderecos && enderecos->size() == 1);
    db::Query t(dados->Conexao);
    // No carrier is meant to have the code -1: the query opens empty and only supplies the columns
    // for the appended row.
    t.setSql("select * from TRANSPORTADORA where CODIGO=-1");
    t.setUpdateTable("TRANSPORTADORA");
    t.open();
    t.append();
    TDMRotinas::copiaEndereco(enderecos->first(), t, DestinoCep::Transportadora, *dados);
    EXPECT_EQ(t.fieldByName("ENDERECO").asString(), "RUA FELIPE SCHMIDT");
    EXPECT_EQ(t.fieldByName("BAIRRO").asString(), "CENTRO");
    EXPECT_EQ(t.fieldByName("CIDADE").asString(), QStringLiteral("FLORIANÓPOLIS"));
    EXPECT_EQ(t.fieldByName("UF").asString(), "SC");
    EXPECT_EQ(t.fieldByName("COD_CIDADE").asInteger(), 4205407);
    // The row is dropped without being posted; the copy is checked in memory alone.
    t.cancel();
}

} // namespace
} // namespace registrytest
