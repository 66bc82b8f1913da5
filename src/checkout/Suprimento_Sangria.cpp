// Cash supply and withdrawal: the register's balance, the movement with its cash-book mirror row
// in one unit of work, and the slip.
#include "checkout/Suprimento_Sangria.h"

#include "checkout/LinhaCaixa.h"

#include "core/CamposDataset.h"
#include "core/Consultas.h"
#include "core/DMImpressao.h"
#include "core/Dados.h"
#include "core/Insercao.h"

#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/base/Format.h"
#include "platform/base/Paths.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/db/UnitOfWork.h"

namespace checkout {

using base::Currency;
using core::campo;

namespace {

// Returns the first column of the first row, or zero when there is no row, so callers can add the
// results without checking.
Currency soma(core::TDados &dados, const char *sql, const QVariantMap &params)
{
    Currency total;
    core::consulta(dados.Conexao, QString::fromLatin1(sql), params, [&](db::Query &q) {
        if (!q.isEmpty())
            total = q.field(0).asCurrency();
    });
    return total;
}

// An odd remainder puts the extra asterisk on the right: a 7-letter title in 20 columns gets 6
// before and 7 after. When the width is 0 or smaller than the title, the title comes back bare.
QString centraComAsteriscos(const QString &titulo, int colunas)
{
    const int sobra = qMax(0, colunas - int(titulo.size()));
    const int esquerda = sobra / 2;
    return QString(esquerda, QLatin1Char('*')) + titulo + QString(sobra - esquerda, QLatin1Char('*'));
}

} // namespace

TFrmSuprimento_Sangria::TFrmSuprimento_Sangria(core::TDados &dados) : qryPlano(dados.Conexao), m_dados(dados)
{
    qryPlano.setSql(QStringLiteral("select CODIGO, DESCRICAO from PLANO order by DESCRICAO"));
    qryPlano.setReadOnly(true);
}

QStringList TFrmSuprimento_Sangria::destinos()
{
    return {QStringLiteral("SANGRIA P/ CAIXA GERAL"), QStringLiteral("RETIRADA DE DINHEIRO")};
}

void TFrmSuprimento_Sangria::FormCreate()
{
    // The account list must be open before saving, because btnGravarClick looks up the chosen
    // account in this same dataset.
    core::reabre(qryPlano);
}

// Resets the entry each time the dialog is shown. A supply starts with a ready text, while a
// withdrawal starts blank, so the check in btnGravarClick makes the user give a reason.
void TFrmSuprimento_Sangria::FormShow()
{
    Caption = sangria() ? QStringLiteral("SANGRIA") : QStringLiteral("SUPRIMENTO");
    cbTipoVisivel = sangria();
    cbTipo = CaixaGeral;
    DBEditEh2 = sangria() ? QString() : QStringLiteral("SUPRIMENTO DE CAIXA");
    DBEditEh1 = Currency();
}

Currency TFrmSuprimento_Sangria::SaldoCaixa(core::TDados &dados, int usuario, int lote)
{
    const QVariantMap p{{"U", usuario}, {"L", lote}};
    // FKVENDA = 0 keeps sale movements out of this sum; sales are added below from their payments,
    // and would otherwise count twice.
    const Currency entradas = soma(dados,
                                   "select coalesce(sum(ENTRADA), 0) - coalesce(sum(SAIDA), 0) from CONTAS_MOVIMENTO "
                                   "where ID_USUARIO = :U and LOTE = :L and FKVENDA = 0",
                                   p);
    const Currency recebidos = soma(dados,
                                    "select coalesce(sum(VALOR_RECEBIDO), 0) from CRRECEBIMENTO "
                                    "where FKUSUARIO = :U and ID_SUBCAIXA = :L",
                                    p);
    // The cash a finished sale kept: what was paid in cash less the change given, as the
    // closing summary counts it.
    const Currency vendas = soma(dados,
                                 "select coalesce(sum(P.VALOR - coalesce(P.TROCO, 0)), 0) from VENDAS_FPG P "
                                 "join FORMA_PAGAMENTO F on F.CODIGO = P.ID_FORMA "
                                 "join VENDAS_MASTER V on V.CODIGO = P.VENDAS_MASTER "
                                 "where F.TIPO = 'D' and P.VALOR > 0 and V.SITUACAO = 'F' and P.VENDAS_MASTER in "
                                 "(select M.FKVENDA from CONTAS_MOVIMENTO M where M.ID_USUARIO = :U and M.LOTE = :L "
                                 "and M.FKVENDA > 0)",
                                 p);
    // With an opening of 100, a withdrawal of 30, receipts of 50 and a sale paid with 50 and 8 of
    // change, this gives 70 + 50 + 42 = 162.
    return entradas + recebidos + vendas;
}

// Returns true once the movement is stored, even if its slip fails, and false when a check refuses
// the entry or the saving fails. The checks run before the first write.
bool TFrmSuprimento_Sangria::btnGravarClick()
{
    // The cleaned text is put back in the field, so what the user sees is what gets stored, and a
    // text of blanks alone is caught by the next test.
    DBEditEh2 = DBEditEh2.trimmed().toUpper();
    if (DBEditEh2.isEmpty()) {
        ui::dialogs().information(QStringLiteral("Informe o HISTÓRICO!"));
        return false;
    }
    if (DBLookupCombobox1.isNull() || DBLookupCombobox1.toString().trimmed().isEmpty()) {
        ui::dialogs().information(QStringLiteral("Selecione Tipo de Conta!"));
        return false;
    }
    // The amount must be positive, since the direction comes from sangria() and not from a sign.
    if (DBEditEh1 <= Currency()) {
        ui::dialogs().information(QStringLiteral("Informe o VALOR!"));
        return false;
    }
    // Only a withdrawal is limited by the balance, and it may empty the drawer: with 162 in it,
    // 162 is accepted and 162.01 refused.
    if (sangria()) {
        const Currency saldo = SaldoCaixa(m_dados, m_dados.idUsuario, m_dados.Lote);
        if (saldo < DBEditEh1) {
            ui::dialogs().information(QStringLiteral("Saldo do caixa insuficiente!\rSaldo:") +
                                      base::formatFloat(QStringLiteral("0.00"), saldo));
            return false;
        }
    }
    // Checked before anything is stored: a movement never stays without its cash-book row.
    if (!qryPlano.locate(QStringLiteral("CODIGO"), DBLookupCombobox1)) {
        ui::dialogs().error(QStringLiteral("Plano de contas não foi encontrado!"));
        return false;
    }
    // Read once and used for the movement, the cash-book row and the slip, so the three carry the
    // same date even if midnight passes meanwhile.
    const QDate hoje = base::Clock::today();
    // Exactly one of the two amounts is above zero; ComprovanteLinhas relies on this to choose the
    // value and the text of the slip.
    const Currency entrada = sangria() ? Currency() : DBEditEh1;
    const Currency saida = sangria() ? DBEditEh1 : Currency();
    const QString historico = DBEditEh2.left(100);
    try {
        // The movement and its cash-book row are stored together or not at all, so the register
        // and the general cash cannot disagree after a failure.
        db::unitOfWork(m_dados.Conexao, [&] {
            const int movimento = m_dados.InsereNumerado(QStringLiteral("CONTAS_MOVIMENTO"), QStringLiteral("CODIGO"), [&](int chave) {
                // FKVENDA 0 marks a movement that is not a sale; SaldoCaixa and the closing
                // summary find supplies and withdrawals by it, together with the user and the
                // batch.
                const QVariantMap linha{
                    {"CODIGO", chave},
                    {"ID_CONTA_CAIXA", m_dados.idCaixa},
                    {"DATA", hoje},
                    {"HORA", base::Clock::now().time()},
                    {"FKVENDA", 0},
                    {"ID_USUARIO", m_dados.idUsuario},
                    {"LOTE", m_dados.Lote},
                    {"HISTORICO", historico},
                    {"ENTRADA", QVariant::fromValue(entrada)},
                    {"SAIDA", QVariant::fromValue(saida)},
                };
                m_dados.Conexao.execSQL(core::instrucaoInsert(QStringLiteral("CONTAS_MOVIMENTO"), linha), linha);
            });
            // Money drawn to the general cash enters it; money taken away, and a supply, leave it.
            const bool entraNoGeral = sangria() && cbTipo == CaixaGeral;
            QVariantMap linha = linhaCaixaGeral(m_dados);
            // The movement's key links the two rows: withdrawal 15 gives the document "RET.15" and
            // supply 15 gives "SUP.15".
            linha.insert(QStringLiteral("DOC"), (sangria() ? QStringLiteral("RET.") : QStringLiteral("SUP.")) + QString::number(movimento));
            // The general cash sees the opposite side of the register. A withdrawal of 100 sent to
            // it is an entry of 100 here, while a supply of 100, or money taken away, is an exit
            // of 100.
            linha.insert(QStringLiteral("ENTRADA"), QVariant::fromValue(entraNoGeral ? DBEditEh1 : Currency()));
            linha.insert(QStringLiteral("SAIDA"), QVariant::fromValue(entraNoGeral ? Currency() : DBEditEh1));
            // Replaces the date set by linhaCaixaGeral with the one the movement uses.
            linha.insert(QStringLiteral("EMISSAO"), hoje);
            linha.insert(QStringLiteral("HISTORICO"), historico.left(50));
            linha.insert(QStringLiteral("FKPLANO"), campo(qryPlano, "CODIGO").value());
            novaLinhaCaixa(m_dados);
            postaLinhaCaixa(m_dados, linha); // the post joins the movement's unit
        });
    } catch (const base::Error &e) {
        // A failure can leave the shared dataset with the appended row still pending; cancelling
        // drops it, so that the next user of the dataset does not inherit it.
        if (m_dados.qryCaixa.active() && core::editando(m_dados.qryCaixa))
            m_dados.qryCaixa.cancel();
        ui::dialogs().error(e.message());
        return false;
    }
    if (ui::dialogs().question(QStringLiteral("Deseja imprimir comprovante?"), QStringLiteral("Confirmação"))) {
        // The movement is stored whatever happens to the slip: the dialog closes, so that F10
        // is never pressed twice for one movement.
        try {
            ImprimeComprovante(hoje, entrada, saida, historico);
        } catch (const base::Error &e) {
            ui::dialogs().error(e.message());
        }
    }
    return true;
}

QStringList TFrmSuprimento_Sangria::ComprovanteLinhas(const QDate &data, const Currency &entrada, const Currency &saida,
                                                      const QString &historico)
{
    db::Query &e = m_dados.qryEmpresa;
    const auto texto = [&e](const char *coluna) { return campo(e, coluna).asString(); };
    // Stays 0 when the terminal has no row or COLUNAS is not a number, and the title is then
    // printed without asterisks.
    int colunas = 0;
    if (m_dados.qryTerminal.active() && !m_dados.qryTerminal.isEmpty())
        colunas = base::strToIntDef(campo(m_dados.qryTerminal, "COLUNAS").asString().trimmed(), 0);
    // Whichever side is above zero is the amount, so a supply and a withdrawal share the same
    // format.
    const QString valor = base::formatFloat(QStringLiteral(",0.00"), entrada > Currency() ? entrada : saida);
    QStringList l;
    l << QStringLiteral("<n>") + texto("FANTASIA") + QStringLiteral("</n>");
    l << texto("ENDERECO") + QStringLiteral(",") + texto("NUMERO");
    l << texto("BAIRRO").trimmed() + QStringLiteral(" - ") + texto("CIDADE").trimmed() + QStringLiteral("-") + texto("UF").trimmed();
    l << QStringLiteral("Fone: ") + texto("FONE").trimmed();
    l << QStringLiteral("</linha_simples>");
    // The title follows the dialog's mode, while the blocks further down follow the amounts; they
    // agree because btnGravarClick fills only the side that belongs to the mode.
    l << QStringLiteral("<n>") + centraComAsteriscos(sangria() ? QStringLiteral("SANGRIA") : QStringLiteral("SUPRIMENTO"), colunas) +
             QStringLiteral("</n>");
    l << QStringLiteral("</linha_simples>");
    l << QStringLiteral("Data....:") + base::formatDateTime(QStringLiteral("dd/mm/yyyy"), data);
    l << QStringLiteral("Hora....:") + base::formatDateTime(QStringLiteral("hh:nn:ss"), base::Clock::now().time());
    l << QStringLiteral("Usuario.:") + m_dados.vUsuario;
    l << QStringLiteral("Caixa...:") + m_dados.vConta;
    l << QStringLiteral("</linha_simples>");
    if (entrada > Currency()) {
        // The text is cut, never its tags.
        l << QStringLiteral("<n>") + QStringLiteral("SUPRIMENTO DE DINHEIRO NO CAIXA").left(36) + QStringLiteral("</n>");
        l << (QStringLiteral("Valor R$:") + valor).left(36);
    }
    if (saida > Currency()) {
        // The text is cut to 36 characters before the closing tag is added, so bold printing still
        // ends on this line.
        l << QStringLiteral("<n>Ref.....:") + historico.left(36) + QStringLiteral("</n>");
        l << QStringLiteral("Valor R$:") + valor;
    }
    l << QStringLiteral("</linha_simples>");
    l << QStringLiteral("Declaro ter recebido o valor acima, ");
    l << QStringLiteral("<ce> Assinatura </CE>");
    l << QStringLiteral("</linha_dupla>");
    l << QStringLiteral("Relatório emitido em ") + base::formatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), base::Clock::now());
    l << QStringLiteral("</corte>");
    return l;
}

void TFrmSuprimento_Sangria::ImprimeComprovante(const QDate &data, const Currency &entrada, const Currency &saida,
                                                const QString &historico)
{
    const QString texto = ComprovanteLinhas(data, entrada, saida, historico).join(QLatin1Char('\n')) + QLatin1Char('\n');
    // Written before the printer is touched, so the text of the last slip remains on disk even
    // when printing fails. The name is fixed, so each slip replaces the one before.
    base::writeFileAtomically(base::pathJoin(base::programFolder(), QStringLiteral("Suprimento.txt")), texto.toUtf8());
    // The movement is stored: a printer that is off or missing must not undo or repeat it, but
    // the user is told that no slip came out.
    try {
        if (!core::DMImpressao)
            return;
        // The printer is set up first, then the logo goes out ahead of the text; a failure in one
        // step skips the remaining ones.
        core::DMImpressao->ConfiguraImpressora({});
        core::DMImpressao->ImprimeLogo();
        core::DMImpressao->ImprimeTexto(texto);
    } catch (const std::exception &e) {
        // Turned into base::Error because that is the type btnGravarClick catches around the slip;
        // the text says that the entry was stored, so the user does not enter it again.
        throw base::Error(QStringLiteral("O lançamento foi gravado, mas o comprovante não foi impresso:\r") +
                          QString::fromUtf8(e.what()));
    }
}

} // namespace checkout
