// Software-house settings: required fields checked in the screen's order, the CNPJ by length and
// check digits, the CONFIG row posted (committed by the data module) or its edit cancelled.
#include "core/RespTecnico.h"

#include "core/CamposDataset.h"
#include "core/Dados.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/fiscalutil/Documento.h"

#include <utility>

namespace core {

// Edits the software house's settings directly in the data module's qryParametro row. FormShow
// puts the row in edit or insert state, btnGravarClick validates and posts it, and
// btnCancelarClick or a confirmed sair drops the pending changes.
db::Query &TfrmRespTecnico::config() const
{
    return m_dados.qryParametro;
}

void TfrmRespTecnico::FormShow()
{
    db::Query &c = config();
    if (!c.active())
        c.open();
    // An edit already under way is kept. An empty table gets a new row, otherwise the current one
    // is edited.
    if (!editando(c))
        c.isEmpty() ? c.append() : c.edit();
}

QString TfrmRespTecnico::texto(const char *coluna) const
{
    // Trimming makes a value of blanks count as missing in the required-field check.
    return campo(config(), coluna).asString().trimmed();
}

QString TfrmRespTecnico::btnGravarClick()
{
    // The returned column name tells the caller where to put the focus; an empty result means the
    // row was posted.
    auto falha = [](const QString &mensagem, const char *foco) {
        ui::dialogs().error(mensagem);
        return QString::fromLatin1(foco);
    };
    QString digitos;
    for (QChar c : texto("CNPJ"))
        if (c.isDigit())
            digitos += c;
    // Mask characters are dropped before counting, so "00.000.000/0000-00" yields 14 digits. An
    // empty CNPJ passes here and is reported by the required list below, in its turn.
    if (!digitos.isEmpty()) {
        if (digitos.size() != 14)
            return falha(QStringLiteral("Tamanho do CPF/CNPJ Inválido!"), "CNPJ");
        if (!fiscalutil::cnpjValido(digitos))
            return falha(QStringLiteral("CNPJ inválido: ") + digitos, "CNPJ");
    }
    static const std::pair<const char *, const char *> obrigatorios[] = {
        {"TITULO_SISTEMA", "Informe o Título do Sistema!"}, {"SUB_TITULO_SISTEMA", "Informe o Sub Título do Sistema!"},
        {"EMPRESA", "Informe o nome da SoftHouse!"},        {"CNPJ", "Informe o CNPJ da SoftHouse!"},
        {"EMAIL_SUPORTE", "Informe o Email da SoftHouse!"}, {"FONE1", "Informe o Fone da SoftHouse!"},
        {"CONTATO", "Informe o Contato da SoftHouse!"},
    };
    // Stops at the first empty column, so one message is shown per attempt.
    for (const auto &[coluna, mensagem] : obrigatorios)
        if (texto(coluna).isEmpty())
            return falha(QString::fromUtf8(mensagem), coluna);
    config().post();
    return {};
}

void TfrmRespTecnico::btnCancelarClick()
{
    // Cancelling only while editing makes a second call harmless.
    if (editando(config()))
        config().cancel();
}

bool TfrmRespTecnico::sair()
{
    if (!ui::dialogs().question(QStringLiteral("Tem Certeza de que deseja sair?"), QStringLiteral("Confirmação")))
        return false;
    // Leaving discards whatever was not saved.
    btnCancelarClick();
    return true;
}

bool TfrmRespTecnico::cnpjAceita(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace core
