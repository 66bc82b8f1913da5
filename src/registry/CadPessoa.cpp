// The person editor's rules: checks in the order the user meets them, lookups, contacts, photo.
#include "registry/CadPessoa.h"

#include "registry/ValidaDocumento.h"

#include "core/Dados.h"

#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/db/NextKey.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/db/UnitOfWork.h"

namespace registry {

namespace {

// Applies the rules of the person editor: checks before saving, lookups that fill the row, the
// contact list and the photo. The person is the current row of the query held by TDados, so this
// class edits a row it does not own, and the handlers that change it first test that it is in edit
// or insert. Saving runs the checks in a fixed order and stops at the first refusal, leaving in
// foco the control to return to. The contacts have their own query, whose events save a new person
// before its first contact.
const QString kFisica = QStringLiteral("FÍSICA");
const QString kJuridica = QStringLiteral("JURÍDICA");
const QString kCpfZero = QStringLiteral("000.000.000-00");
const QString kCnpjZero = QStringLiteral("00.000.000/0000-00");

QString texto(db::Dataset &d, const char *campo)
{
    return d.fieldByName(QString::fromLatin1(campo)).asString();
}

} // namespace

TfrmCadPessoa::TfrmCadPessoa(core::TDados &dados) : qryContatos(dados.Conexao), m_dados(dados)
{
    // PESSOA comes from the joined table and is for display; the update table set below directs
    // the writes to PESSOA_CONTATO alone.
    qryContatos.setSql(QStringLiteral("select pc.*, p.RAZAO as PESSOA from PESSOA_CONTATO pc left join PESSOA p on p.CODIGO=pc.FK_PESSOA "
                                      "where pc.FK_PESSOA=:codigo order by pc.DATA_HORA desc, pc.CODIGO"));
    qryContatos.setUpdateTable(QStringLiteral("PESSOA_CONTATO"));
    // The events are connected here so that they are in place before the first contact is opened
    // or added.
    ligaContatos();
}

db::Query &TfrmCadPessoa::pessoa() const
{
    return m_dados.qryPessoas;
}

bool TfrmCadPessoa::editando() const
{
    const db::DatasetState s = pessoa().state();
    return s == db::DatasetState::Edit || s == db::DatasetState::Insert;
}

void TfrmCadPessoa::FormShow()
{
    DBComboBox1Exit();
    m_dados.qryCidade.close();
    // Closed and reopened so that cities changed since the last show are listed.
    m_dados.qryCidade.open();
    abreContatos();
    dsClientesDataChange();
    aba = 0;
}

void TfrmCadPessoa::DBComboBox1Exit()
{
    // A CNPJ may carry letters in its first twelve places; a CPF never does.
    mascaraCnpj = texto(pessoa(), "TIPO") != kJuridica ? QStringLiteral("###.###.###-##;1;")
                                                       : QStringLiteral(">aa.aaa.aaa/aaaa-##;1;");
}

void TfrmCadPessoa::DBEdit22Exit()
{
    if (editando())
        apelidoDoNome(pessoa());
}

void TfrmCadPessoa::DBLookupComboboxEh1Exit()
{
    if (editando())
        nomeDaCidade(pessoa(), m_dados);
}

// Follows the person type: only JURÍDICA turns the employee option off and relabels the birth date
// as an opening date. Any other type, an empty one included, is treated as a natural person.
void TfrmCadPessoa::dsClientesDataChange()
{
    const bool juridica = texto(pessoa(), "TIPO") == kJuridica;
    funcionarioHabilitado = !juridica;
    rotuloNascimento = juridica ? QStringLiteral("DT.Abertura") : QStringLiteral("DT.Nascimento");
}

bool TfrmCadPessoa::documentoVazio(const QString &cnpj) const
{
    // The all-zero documents stand for a person without one, in either mask.
    const QString s = semPontuacao(cnpj);
    return s.isEmpty() || s.count(QLatin1Char('0')) == s.size();
}

// True means that saving may go on: the document is empty or all zeros, nobody else has it, or the
// user accepts the duplicate. The company setting BLOQUEAR_CPF decides whether a duplicate is
// refused outright or only asked about.
bool TfrmCadPessoa::confereDocumento()
{
    const QString cnpj = texto(pessoa(), "CNPJ");
    if (cnpj.trimmed().isEmpty() || cnpj == kCpfZero || cnpj == kCnpjZero || documentoVazio(cnpj))
        return true;
    // The same document typed under the other mask (or with none) is the same person: the stored
    // punctuation is dropped on both sides before comparing.
    db::Query q(m_dados.Conexao);
    // The person's own row is left out by its code, otherwise saving an existing person would find
    // itself. Stored "123.456.789-09" and typed "12345678909" compare equal.
    q.setSql(QStringLiteral("select codigo, cnpj, razao from pessoa where codigo<>:cod and "
                            "replace(replace(replace(replace(cnpj, '.', ''), '/', ''), '-', ''), ' ', '')=:cnpj"));
    q.paramByName(QStringLiteral("cnpj")).setAsString(semPontuacao(cnpj));
    q.paramByName(QStringLiteral("cod")).setAsInteger(pessoa().fieldByName(QStringLiteral("CODIGO")).asInteger());
    q.open();
    if (q.isEmpty())
        return true;
    db::Query empresa(m_dados.Conexao);
    empresa.setSql(QStringLiteral("select BLOQUEAR_CPF from EMPRESA where CODIGO=:id"));
    empresa.paramByName(QStringLiteral("id")).setAsInteger(m_dados.idEmpresa);
    empresa.open();
    if (!empresa.isEmpty() && empresa.field(0).asString() == QLatin1String("S")) {
        // Only the first person found is named, even when several share the document.
        ui::dialogs().error(QStringLiteral("Já existe pessoa cadastrada com este CPF/CNPJ!\r\n") + q.fieldByName(QStringLiteral("razao")).asString());
        return false;
    }
    return ui::dialogs().question(QStringLiteral("Já existe pessoa cadastrada com este CPF/CNPJ!\r\nDeseja Continuar?"));
}

// An empty erro means valid, and each later check runs only while it is still empty, so the user
// is told of one problem at a time. The zero documents and the registration "0" skip their checks.
bool TfrmCadPessoa::confereDocumentosPorTipo()
{
    const QString tipo = texto(pessoa(), "TIPO");
    const QString cnpj = texto(pessoa(), "CNPJ");
    const QString ie = texto(pessoa(), "IE");
    QString erro;
    if (tipo == kFisica && cnpj != kCpfZero)
        erro = validaDocumento(Documento::CPF, cnpj);
    if (erro.isEmpty() && tipo == kJuridica && cnpj != kCnpjZero)
        erro = validaDocumento(Documento::CNPJ, cnpj);
    // The state registration is checked together with the UF, which therefore has to be filled in
    // for this test.
    if (erro.isEmpty() && tipo == kJuridica && ie != QLatin1String("0"))
        erro = validaDocumento(Documento::IE, ie, texto(pessoa(), "UF"));
    if (erro.isEmpty())
        return true;
    ui::dialogs().error(erro);
    // The control is chosen by the start of the message, so this depends on the wording
    // validaDocumento uses for the state registration.
    foco = tipo == kJuridica && erro.startsWith(QStringLiteral("Inscrição")) ? QStringLiteral("RG/IE") : QStringLiteral("CPF/CNPJ");
    return false;
}

bool TfrmCadPessoa::perguntaCamposVazios()
{
    // The order of the rows is the order of the questions; controle is the name put in foco when
    // the user declines.
    static const struct {
        const char *campo;
        const char *nome;
        const char *controle;
    } kCampos[] = {{"FANTASIA", "APELIO/FANTASIA", "Apelido"},
                   {"CNPJ", "CPF/CNPJ", "CPF/CNPJ"},
                   {"ENDERECO", "ENDEREÇO", "Endereço"},
                   {"NUMERO", "NÚMERO", "Número"},
                   {"BAIRRO", "BAIRRO", "Bairro"},
                   {"MUNICIPIO", "MUNICÍPIO", "Cidade"},
                   {"CEP", "CEP", "CEP"},
                   {"UF", "UF", "UF"},
                   {"ISENTO", "TIPO DE CONTRIBUINTE", "Tipo de Cont."},
                   {"REGIME_TRIBUTARIO", "REGIME TRIBUTÁRIO", "Regime Trib."}};
    // Blank fields do not forbid saving: each one asks, and the first "no" ends the loop and the
    // save.
    for (const auto &c : kCampos) {
        if (!texto(pessoa(), c.campo).trimmed().isEmpty())
            continue;
        if (!ui::dialogs().question(QStringLiteral("O campo ") + QString::fromUtf8(c.nome)
                                    + QStringLiteral(" não foi preenchido!\r\nDeseja prosseguir com o cadastro mesmo assim?"))) {
            foco = QString::fromUtf8(c.controle);
            return false;
        }
    }
    return true;
}

bool TfrmCadPessoa::cxGravarClick()
{
    // With no person in edit there is nothing to check or save, which counts as success.
    if (!editando())
        return true;
    aba = 0;
    // The focus kept when the name or document question below is refused, since confereDocumento
    // sets none itself.
    foco = QStringLiteral("Complemento");
    if (!confirmaNomeRepetido(pessoa(), m_dados) || !confereDocumento())
        return false;
    // Has to come before confereDocumentosPorTipo, which checks nothing when the type is blank.
    if (texto(pessoa(), "TIPO").trimmed().isEmpty()) {
        ui::dialogs().information(QStringLiteral("Selecione o Tipo de Pessoa!"));
        foco = QStringLiteral("Pessoa");
        return false;
    }
    if (!confereDocumentosPorTipo())
        return false;
    if (texto(pessoa(), "RAZAO").trimmed().isEmpty()) {
        ui::dialogs().information(QStringLiteral("Digite o NOME! ou RAZÃO SOCIAL"));
        foco = QStringLiteral("Nome");
        return false;
    }
    if (!perguntaCamposVazios())
        return false;
    try {
        // The pending contact and the person are saved as one unit. The contact can go first
        // because beforeInsert has already put its person in the table.
        db::unitOfWork(m_dados.Conexao, [&] {
            if (qryContatos.state() == db::DatasetState::Edit || qryContatos.state() == db::DatasetState::Insert)
                m_dados.Posta(qryContatos);
            m_dados.Posta(pessoa());
        });
    } catch (const base::Error &e) {
        // The row stays in edit with everything typed.
        ui::dialogs().error(e.message());
        return false;
    }
    return true;
}

// Drops what is still unposted, the contact before its person. A new person already saved for its
// first contact is not removed by this.
void TfrmCadPessoa::cxSairClick()
{
    if (qryContatos.state() == db::DatasetState::Edit || qryContatos.state() == db::DatasetState::Insert)
        qryContatos.cancel();
    if (editando())
        pessoa().cancel();
}

// Fills the row from the company register. The type and the CNPJ are checked first, so no lookup
// is made for a natural person or an invalid number.
void TfrmCadPessoa::BitBtn2Click()
{
    if (!editando())
        return;
    const QString cnpj = texto(pessoa(), "CNPJ");
    if (texto(pessoa(), "TIPO") != kJuridica) {
        ui::dialogs().information(QStringLiteral("Não é possivel buscar informações de pessoas físicas!"));
        return;
    }
    const QString erro = validaDocumento(Documento::CNPJ, cnpj);
    if (!erro.isEmpty()) {
        ui::dialogs().error(erro);
        return;
    }
    // Emptied so that no value of an earlier lookup can end up in this row.
    rotinas.Pessoa.Clear();
    const QString documento = semPontuacao(cnpj);
    // A failed lookup was told to the user and leaves the row as it was.
    if (!rotinas.BuscaCNPJ(documento))
        return;
    const TPessoa &p = rotinas.Pessoa;
    db::Query &d = pessoa();
    poeTexto(d, QStringLiteral("RAZAO"), p.razao);
    // A company without a trade name gets its legal name, so FANTASIA is not left blank when RAZAO
    // is known.
    poeTexto(d, QStringLiteral("FANTASIA"), p.fantasia.trimmed().isEmpty() ? p.razao : p.fantasia);
    poeTexto(d, QStringLiteral("ENDERECO"), p.logradouro);
    poeTexto(d, QStringLiteral("NUMERO"), p.numero);
    poeTexto(d, QStringLiteral("BAIRRO"), p.bairro);
    poeTexto(d, QStringLiteral("MUNICIPIO"), p.municipio);
    poeTexto(d, QStringLiteral("COMPLEMENTO"), p.complemento);
    poeTexto(d, QStringLiteral("UF"), p.uf);
    poeTexto(d, QStringLiteral("CEP"), semPontuacao(p.cep));
    poeTexto(d, QStringLiteral("EMAIL1"), p.email);
    poeTexto(d, QStringLiteral("FONE1"), p.telefone);
    bool ok = false;
    // An empty or non-numeric municipality code ends the method here, after the other columns have
    // been filled.
    const int ibge = p.ibge.trimmed().toInt(&ok);
    if (!ok) {
        // The columns above keep what the register gave; without a municipality the
        // state-registration query is not asked.
        ui::dialogs().error(QStringLiteral("'%1' não é um valor inteiro válido.").arg(p.ibge));
        return;
    }
    d.fieldByName(QStringLiteral("CODMUN")).setAsInteger(ibge);
    // The state query is optional and is skipped when no function is set. The UF is read back from
    // the row just filled.
    if (TDMRotinas::ConsultaIE)
        TDMRotinas::ConsultaIE(documento, texto(d, "UF"));
}

void TfrmCadPessoa::btnCEPClick(const QString &cep)
{
    if (!editando())
        return;
    // The result can be absent or an empty list; in both cases the address stays as it was. Of
    // several addresses the first is taken.
    const auto enderecos = rotinas.BuscaCEP(net::WebServiceCep::ViaCep, cep);
    if (enderecos && !enderecos->isEmpty())
        TDMRotinas::copiaEndereco(enderecos->first(), pessoa(), DestinoCep::Pessoa, m_dados);
    // Set whether or not an address was found, so the user goes on from the address field either
    // way.
    foco = QStringLiteral("Endereço");
}

void TfrmCadPessoa::defineFoto(const QByteArray &bitmap)
{
    if (editando())
        pessoa().fieldByName(QStringLiteral("FOTO")).setAsBytes(bitmap);
}

void TfrmCadPessoa::BitBtn1Click()
{
    if (editando())
        pessoa().fieldByName(QStringLiteral("FOTO")).clear();
}

void TfrmCadPessoa::abreContatos()
{
    qryContatos.close();
    // Code 0 stands in while the person query is closed, when there is no row to read a code from.
    qryContatos.paramByName(QStringLiteral("codigo")).setAsInteger(pessoa().active() ? pessoa().fieldByName(QStringLiteral("CODIGO")).asInteger() : 0);
    qryContatos.open();
}

bool TfrmCadPessoa::novoContato()
{
    // beforeInsert raises OperacaoCancelada when the person cannot be saved. It has shown the
    // error by then, so here it only becomes false.
    try {
        qryContatos.append();
    } catch (const core::OperacaoCancelada &) {
        return false;
    }
    return true;
}

void TfrmCadPessoa::ligaContatos()
{
    qryContatos.beforeInsert = [this](db::Dataset &) {
        // A contact needs its person in the table: a new person is saved before its first contact.
        if (!editando())
            return;
        // The person is posted without the checks of cxGravarClick; those still run when the user
        // saves. On failure the exception stops the append, so no contact is started without its
        // person.
        try {
            db::unitOfWork(m_dados.Conexao, [&] { m_dados.Posta(pessoa()); });
        } catch (const base::Error &e) {
            ui::dialogs().error(e.message());
            throw core::OperacaoCancelada();
        }
        // Posting ended the edit; it is reopened so that the user can go on typing and
        // cxGravarClick does not return early.
        pessoa().edit();
    };
    qryContatos.onNewRecord = [this](db::Dataset &c) {
        c.fieldByName(QStringLiteral("CODIGO")).setAsInteger(db::nextKey(m_dados.Conexao, {QStringLiteral("PESSOA_CONTATO"), QStringLiteral("CODIGO"), {}, {}, {}}));
        // Read after beforeInsert has saved the person, so the contact points to a code that
        // exists in the table.
        c.fieldByName(QStringLiteral("FK_PESSOA")).setAsInteger(pessoa().fieldByName(QStringLiteral("CODIGO")).asInteger());
        c.fieldByName(QStringLiteral("DATA_HORA")).setAsDateTime(base::Clock::now());
        c.fieldByName(QStringLiteral("FK_USUARIO")).setAsInteger(m_dados.idUsuario);
        c.fieldByName(QStringLiteral("FK_EMPRESA")).setAsInteger(m_dados.idEmpresa);
        foco = QStringLiteral("Data do Retorno");
    };
    qryContatos.afterEdit = [this](db::Dataset &) { foco = QStringLiteral("Data do Retorno"); };
    qryContatos.beforePost = [this](db::Dataset &c) {
        // A new contact draws its code again at posting, replacing the one from onNewRecord, which
        // may have been taken while the user was typing. An edited contact keeps its code.
        if (c.state() == db::DatasetState::Insert)
            c.fieldByName(QStringLiteral("CODIGO")).setAsInteger(
                db::nextKey(m_dados.Conexao, {QStringLiteral("PESSOA_CONTATO"), QStringLiteral("CODIGO"), {}, {}, {}}));
    };
    qryContatos.afterPost = [this](db::Dataset &) { db::commitOutsideGuard(m_dados.Conexao); };
    qryContatos.afterDelete = [this](db::Dataset &) { db::commitOutsideGuard(m_dados.Conexao); };
}

} // namespace registry
