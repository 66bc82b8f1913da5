// Users screen: new and edited users, the first user's rights, the copy of rights.
#include "core/Usuarios.h"

#include "core/Dados.h"
#include "platform/security/PasswordHash.h"
#include "core/SenhaUsuario.h"

#include "platform/dialogs/Dialogs.h"

namespace core {

namespace {
const QString kForm = QStringLiteral("FrmUsuarios");
// For texts with accents: the literal is read as UTF-8, which QLatin1String would garble.
QString S(const char *texto) { return QString::fromUtf8(texto); }
} // namespace

// The queries take their connection from the parameter because m_dados is declared after them and
// is not bound yet.
TFrmUsuarios::TFrmUsuarios(TDados &dados) : qryVendedor(dados.Conexao), qry_usuarios(dados.Conexao), m_dados(dados)
{
    qryVendedor.setSql(QStringLiteral("select CODIGO, NOME from VENDEDORES where EMPRESA=:EMPRESA order by NOME"));
    qryVendedor.setReadOnly(true);
    qry_usuarios.setSql(QStringLiteral("select CODIGO, LOGIN from USUARIOS order by LOGIN"));
    qry_usuarios.setReadOnly(true);
}

bool TFrmUsuarios::modoNovo() const
{
    return m_dados.aUsuario == QLatin1String("Novo");
}

// Sets the buttons from the rights rows of this screen. With no row both rights count as refused,
// so the new and edit buttons stay hidden.
void TFrmUsuarios::FormCreate()
{
    m_dados.Habilitacoes(m_dados.aMenu, kForm);
    db::Query &direitos = m_dados.qryPermissoesBotao;
    direitos.first();
    const auto direito = [&](const char *campo) {
        return !direitos.isEmpty() && direitos.fieldByName(QString::fromLatin1(campo)).asString() == QLatin1String("S");
    };
    cxNovoVisivel = direito("INCLUIR");
    cxEditarVisivel = direito("EDITAR");
    btnExibeVisivel = m_dados.eSupervisor;
}

// Reopens the lists for the company now in use. The new-user step comes last because it appends to
// qryUsuarios and reads the first seller.
void TFrmUsuarios::FormShow()
{
    qryVendedor.close();
    qryVendedor.paramByName(QStringLiteral("EMPRESA")).setAsInteger(m_dados.idEmpresa);
    qryVendedor.open();
    m_dados.qryUsuarios.close();
    m_dados.qryUsuarios.open();
    qry_usuarios.close();
    qry_usuarios.open();
    pagina = Pagina::Lista;
    if (modoNovo())
        cxNovoClick();
}

void TFrmUsuarios::cxNovoClick()
{
    // An empty database has no rights to grant INCLUIR, so mode 'Novo' passes even with the button
    // hidden.
    if (!cxNovoVisivel && !modoNovo())
        return;
    operacao = QStringLiteral("Novo");
    pagina = Pagina::Dados;
    db::Query vazia(m_dados.Conexao);
    vazia.setSql(QStringLiteral("select count(*) from USUARIOS"));
    vazia.open();
    // Counted before the append. Besides forcing the supervisor flag, this disables the two boxes,
    // and cxSalvarClick recognises the first user by that.
    const bool primeiro = vazia.field(0).asInteger() == 0;
    db::Query &u = m_dados.qryUsuarios;
    u.append();
    // A provisional number for display: postaUsuario replaces it at the insert.
    u.fieldByName(QStringLiteral("CODIGO")).setAsInteger(m_dados.Numerador(QStringLiteral("USUARIOS"), QStringLiteral("CODIGO"), QStringLiteral("N"), {}, {}));
    u.fieldByName(QStringLiteral("ATIVO")).setAsString(QStringLiteral("S"));
    u.fieldByName(QStringLiteral("SUPERVISOR")).setAsString(primeiro ? QStringLiteral("S") : QStringLiteral("N"));
    // The default seller is the first by name, or 0 when the company has none.
    qryVendedor.first();
    u.fieldByName(QStringLiteral("FK_VENDEDOR")).setAsInteger(qryVendedor.isEmpty() ? 0 : qryVendedor.fieldByName(QStringLiteral("CODIGO")).asInteger());
    // The first user is always an active supervisor.
    chkAtivoHabilitado = !primeiro;
    chkSupervisorHabilitado = !primeiro;
    edtSenha.clear();
    edtConfirma.clear();
    edtSenhaApp.clear();
    chkCopiar = false;
}

// Puts the current row in edit. The password edits start empty, which on saving means the stored
// passwords stay.
void TFrmUsuarios::cxEditarClick()
{
    if (!cxEditarVisivel || m_dados.qryUsuarios.isEmpty())
        return;
    operacao = QStringLiteral("Alterar");
    pagina = Pagina::Dados;
    m_dados.qryUsuarios.edit();
    chkAtivoHabilitado = true;
    chkSupervisorHabilitado = true;
    edtSenha.clear();
    edtConfirma.clear();
    edtSenhaApp.clear();
    chkCopiar = false;
}

// Checks the typed data without writing to the row, and stops at the first problem. focoNaSenha is
// reset first, so it is true only when this check refused a password.
bool TFrmUsuarios::confereDados()
{
    focoNaSenha = false;
    db::Query &u = m_dados.qryUsuarios;
    if (u.fieldByName(QStringLiteral("LOGIN")).asString().trimmed().isEmpty()) {
        ui::dialogs().information(S("Digite o usuário!"));
        return false;
    }
    // One filled box is enough to count as typing. While editing, both empty passes and keeps the
    // password; only the confirmation filled is refused below.
    const bool digitou = !edtSenha.isEmpty() || !edtConfirma.isEmpty();
    if (operacao != QLatin1String("Novo") && !digitou)
        return true;
    // Trimmed, so a password made of spaces alone is refused as missing.
    if (edtSenha.trimmed().isEmpty() || edtConfirma.trimmed().isEmpty()) {
        ui::dialogs().information(S("Digite a senha!"));
        focoNaSenha = true;
        return false;
    }
    // Case is ignored because the hash is made from the upper-case text: "abc1" and "ABC1" are the
    // same password.
    if (edtSenha.toUpper() != edtConfirma.toUpper()) {
        ui::dialogs().information(S("Senhas são diferentes!\r\nSenhas devem ser iguais!"));
        focoNaSenha = true;
        return false;
    }
    if (const QString erro = core::confereNovaSenha(edtSenha); !erro.isEmpty()) {
        ui::dialogs().information(erro);
        focoNaSenha = true;
        return false;
    }
    return true;
}

// Runs after confereDados, with the row in edit or insert. SENHA and ECAIXA change together, as
// 'C' marks the stored form of the password.
void TFrmUsuarios::gravaSenhas()
{
    db::Query &u = m_dados.qryUsuarios;
    u.fieldByName(QStringLiteral("LOGIN")).setAsString(u.fieldByName(QStringLiteral("LOGIN")).asString().toUpper());
    if (!edtSenha.isEmpty()) {
        u.fieldByName(QStringLiteral("SENHA")).setAsString(security::hashPassword(edtSenha.toUpper()));
        u.fieldByName(QStringLiteral("ECAIXA")).setAsString(QStringLiteral("C"));
    }
    // The sales-force app's password is kept hashed like the login's; empty keeps the stored one.
    if (!edtSenhaApp.isEmpty())
        u.fieldByName(QStringLiteral("SENHA_APP")).setAsString(security::hashPassword(edtSenhaApp.toUpper()));
}

// Posts the row in one transaction. If anything throws before the commit, the guard undoes the
// write and cxSalvarClick shows the message.
void TFrmUsuarios::postaUsuario()
{
    db::Query &u = m_dados.qryUsuarios;
    db::Transaction unidade(m_dados.Conexao);
    if (operacao != QLatin1String("Novo")) {
        u.post();
    } else {
        // Another terminal may save a user meanwhile: the key is taken again at the insert.
        m_dados.InsereNumerado(QStringLiteral("USUARIOS"), QStringLiteral("CODIGO"), [&](int codigo) {
            // Overwrites the provisional number from cxNovoClick with the one handed over for this
            // insert.
            u.fieldByName(QStringLiteral("CODIGO")).setAsInteger(codigo);
            u.post();
        });
    }
    unidade.commit();
}

// Order matters: checks, passwords into the row, post, and only then the rights, which need the
// user's final code. The edits are cleared only on success, so another attempt hashes the typed
// text again and not an earlier hash.
bool TFrmUsuarios::cxSalvarClick()
{
    if (!confereDados())
        return false;
    const bool novo = operacao == QLatin1String("Novo");
    db::Query &u = m_dados.qryUsuarios;
    if (novo && !chkAtivoHabilitado) { // the first user, whatever the boxes showed
        u.fieldByName(QStringLiteral("ATIVO")).setAsString(QStringLiteral("S"));
        u.fieldByName(QStringLiteral("SUPERVISOR")).setAsString(QStringLiteral("S"));
    }
    gravaSenhas();
    try {
        postaUsuario();
    } catch (const base::Error &e) {
        // The guard undid the write; the row stays in edit, as typed, for the user to correct.
        ui::dialogs().error(e.message());
        return false;
    }
    // Read after the post, since the insert may have given another code than the one first shown.
    const int codigo = u.fieldByName(QStringLiteral("CODIGO")).asInteger();
    pagina = Pagina::Lista;
    // The source is the row where qry_usuarios stands; with an empty list the box has no effect.
    const bool copia = chkCopiar && !qry_usuarios.isEmpty();
    const int de = copia ? qry_usuarios.fieldByName(QStringLiteral("CODIGO")).asInteger() : 0;
    if (copia)
        copiaPermissoes(de, codigo);
    // A new user gets rights either from the copy or from AjustaPermissoes, not both. An edited
    // user without the copy keeps the present ones.
    if (novo) {
        if (!copia)
            m_dados.AjustaPermissoes(codigo);
        ui::dialogs().information(S("Feche o sistema, abra novamente e faça login com o novo usuário!"));
    }
    edtSenha.clear();
    edtConfirma.clear();
    edtSenhaApp.clear();
    // The first user signs in at the next start: the screen of this mode has nothing left to do.
    if (modoNovo())
        encerra();
    return true;
}

// Works in two steps. If `de` has screens 1 and 2 and `para` has 2 and 3, the update rewrites 2,
// the insert adds 1, and 3 is untouched.
void TFrmUsuarios::copiaPermissoes(int de, int para)
{
    const QVariantMap params{{QStringLiteral("DE"), de}, {QStringLiteral("PARA"), para}};
    db::Transaction t(m_dados.Conexao);
    // The closing EXISTS matters: without it, screens only `para` has would get null from the
    // subselects. "first 1" keeps each subselect to a single row.
    m_dados.Conexao.execSQL(
        QStringLiteral("update PEMISSOES b set "
                       "VISUALIZAR=(select first 1 a.VISUALIZAR from PEMISSOES a where a.FKUSUARIO=:DE and a.FKTELA=b.FKTELA), "
                       "EXCLUIR=(select first 1 a.EXCLUIR from PEMISSOES a where a.FKUSUARIO=:DE and a.FKTELA=b.FKTELA), "
                       "EDITAR=(select first 1 a.EDITAR from PEMISSOES a where a.FKUSUARIO=:DE and a.FKTELA=b.FKTELA), "
                       "INCLUIR=(select first 1 a.INCLUIR from PEMISSOES a where a.FKUSUARIO=:DE and a.FKTELA=b.FKTELA), "
                       "VISIVEL=(select first 1 a.VISIVEL from PEMISSOES a where a.FKUSUARIO=:DE and a.FKTELA=b.FKTELA) "
                       "where b.FKUSUARIO=:PARA and exists (select 1 from PEMISSOES a where a.FKUSUARIO=:DE and a.FKTELA=b.FKTELA)"),
        params);
    // NOT EXISTS leaves out the screens just updated, so no second row is made for them.
    m_dados.Conexao.execSQL(
        QStringLiteral("insert into PEMISSOES (FKUSUARIO, FKTELA, VISUALIZAR, EXCLUIR, EDITAR, INCLUIR, VISIVEL) "
                       "select :PARA, a.FKTELA, a.VISUALIZAR, a.EXCLUIR, a.EDITAR, a.INCLUIR, a.VISIVEL from PEMISSOES a "
                       "where a.FKUSUARIO=:DE and not exists (select 1 from PEMISSOES b where b.FKUSUARIO=:PARA and b.FKTELA=a.FKTELA)"),
        params);
    t.commit();
}

// Saving, leaving and closing the window can all arrive here in turn; the flag lets
// encerraPrograma run only once, while the answer stays Encerra.
TFrmUsuarios::Resultado TFrmUsuarios::encerra()
{
    if (!encerrado) {
        encerrado = true;
        m_dados.encerraPrograma();
    }
    return Resultado::Encerra;
}

// Drops an unsaved row and the typed passwords, then returns to the list, or ends the program in
// mode 'Novo'.
TFrmUsuarios::Resultado TFrmUsuarios::cxSairClick()
{
    db::Query &u = m_dados.qryUsuarios;
    if (u.state() != db::DatasetState::Browse && u.active())
        u.cancel();
    edtSenha.clear();
    edtConfirma.clear();
    edtSenhaApp.clear();
    if (modoNovo())
        return encerra();
    pagina = Pagina::Lista;
    return Resultado::Fica;
}

// Closing the window skips cxSairClick, so a row still in edit or insert is cancelled here too, or
// it would remain open in the shared dataset.
TFrmUsuarios::Resultado TFrmUsuarios::FormClose()
{
    db::Query &u = m_dados.qryUsuarios;
    if (u.active() && u.state() != db::DatasetState::Browse)
        u.cancel();
    return modoNovo() ? encerra() : Resultado::Fica;
}

// The caption is the state: "Exibir" turns the display on and becomes "Ocultar", the next click
// reverses both. Changing the caption's text means changing this comparison.
void TFrmUsuarios::btnExibeClick()
{
    senhasVisiveis = btnExibeCaption == QLatin1String("Exibir");
    btnExibeCaption = senhasVisiveis ? QStringLiteral("Ocultar") : QStringLiteral("Exibir");
}

} // namespace core
