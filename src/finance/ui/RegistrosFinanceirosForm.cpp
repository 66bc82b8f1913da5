// The account, chart-of-accounts and payment-method registers' windows.
#include "finance/ui/RegistrosFinanceirosForm.h"

#include "finance/Contas.h"
#include "finance/FPG.h"

namespace financeui {

using registryui::Botoes;
using registryui::CampoEditor;
using Tipo = registryui::CampoEditor::Tipo;

namespace {

// Builds a field chosen from a fixed list. The field name is plain ASCII and read as Latin-1,
// while the label may carry accents and must be read as UTF-8.
CampoEditor escolha(const char *campo, const char *rotulo, const QVector<QPair<QString, QString>> &opcoes)
{
    CampoEditor c(QString::fromLatin1(campo), QString::fromUtf8(rotulo), Tipo::Escolha);
    c.opcoes = opcoes;
    return c;
}

// The code column shared by the account and chart registers. The payment methods do not list it.
CampoEditor codigo()
{
    return {QStringLiteral("CODIGO"), QStringLiteral("Código"), Tipo::Texto, 0, false, true};
}

// Common opening of the three registers. FormCreate() runs before the window is built, because the
// constructor already receives the logic. The logic is declared first and so outlives the window
// that refers to it. Both are released on return, and the modal result is dropped because the
// callers return nothing.
template <typename Janela, typename Logica>
void abreModal(core::TDados &dados, ui::Telas &telas)
{
    Logica logica(dados);
    logica.FormCreate();
    Janela form(logica, telas.dono());
    telas.modal(form);
}

// The caption and the key are separate settings, so both are given here. The remaining buttons
// keep the defaults of Botoes.
Botoes botoesContas()
{
    Botoes b;
    b.imprimir = QStringLiteral("F5 | Imprimir");
    b.teclaImprimir = Qt::Key_F5;
    return b;
}

Botoes botoesPlano()
{
    // Only the caption changes. teclaImprimir keeps its default, so editing this text does not
    // move the key.
    Botoes b;
    b.imprimir = QStringLiteral("F7 | Imprimir"); // the caption the shops know; the key is F4
    return b;
}

Botoes botoesFPG()
{
    Botoes b;
    b.gravar = QStringLiteral("F2 | Gravar");
    b.cancelar = QStringLiteral("ESC | Sair");
    return b;
}

} // namespace

// The choices for TIPO come from a static function of the logic, so the list of values is kept
// there and not repeated in the window.
ContasForm::ContasForm(finance::TfrmContas &logica, QWidget *parent)
    : CadastroForm(logica,
                   {codigo(), {QStringLiteral("DESCRICAO"), QStringLiteral("Nome"), Tipo::Texto, 40},
                    escolha("TIPO", "Tipo", finance::TfrmContas::tipos()),
                    {QStringLiteral("ATIVO"), QStringLiteral("Ativo"), Tipo::Check}},
                   botoesContas(), parent)
{
}

void ContasForm::executa(core::TDados &dados, ui::Telas &telas)
{
    abreModal<ContasForm, finance::TfrmContas>(dados, telas);
}

// The picture for CONTA_COMPLETA has 14 "#" places and 6 separators, 20 characters in all, which
// fits within the 30 given beside it.
PlanoForm::PlanoForm(finance::TfrmPlano &logica, QWidget *parent)
    : CadastroForm(logica,
                   {codigo(),
                    {QStringLiteral("CONTA_COMPLETA"), QStringLiteral("Conta Completa"), Tipo::Texto, 30, false, false, false,
                     QStringLiteral("#.##.##.##.##.####-#")},
                    escolha("DC", "Tipo", finance::TfrmPlano::tipos()),
                    {QStringLiteral("DESCRICAO"), QStringLiteral("Nome"), Tipo::Texto, 100}},
                   botoesPlano(), parent)
{
}

void PlanoForm::executa(core::TDados &dados, ui::Telas &telas)
{
    abreModal<PlanoForm, finance::TfrmPlano>(dados, telas);
}

namespace {
QVector<CampoEditor> camposFPG(finance::TfrmFPG &logica)
{
    CampoEditor conta(QStringLiteral("FKCONTADESTINO"), QStringLiteral("Conta de Destino"), Tipo::Consulta);
    // Points at the logic's own query, so the logic must live as long as the window that uses this
    // list. abreModal() guarantees it.
    conta.lista = &logica.qryContas;
    const auto numero = [](const char *campo, const char *rotulo) {
        return CampoEditor(QString::fromLatin1(campo), QString::fromUtf8(rotulo), Tipo::Numero);
    };
    const auto marca = [](const char *campo, const char *rotulo) {
        return CampoEditor(QString::fromLatin1(campo), QString::fromUtf8(rotulo), Tipo::Check);
    };
    return {{QStringLiteral("DESCRICAO"), QStringLiteral("Nome"), Tipo::Texto, 30},
            escolha("TIPO", "Tipo", finance::TfrmFPG::tipos()),
            escolha("GERACR", "Tipo de Movimento", finance::TfrmFPG::movimentos()),
            numero("TAXA", "Taxa Cartão"),
            numero("DIAS", "Prazo Cartão"),
            numero("PARCELAS", "Nº Máximo de Parcelas"),
            numero("INTERVALO", "Intervalo entre Parcelas"),
            conta,
            marca("USAVD", "Aparece na Venda"),
            marca("USACR", "Aparece no Contas à Receber"),
            marca("ATIVO", "Ativo"),
            marca("USA_TEF", "Usa TEF"),
            {QStringLiteral("ATALHO"), QStringLiteral("Atalho"), Tipo::Texto, 1}};
}
} // namespace

// The fields are built from the `logica` parameter because the base is constructed before m_fpg is
// set.
FPGForm::FPGForm(finance::TfrmFPG &logica, QWidget *parent)
    : CadastroForm(logica, camposFPG(logica), botoesFPG(), parent), m_fpg(logica)
{
    selecaoEmNegrito();
}

void FPGForm::showEvent(QShowEvent *event)
{
    // The accounts handler runs ahead of the inherited showEvent(), so its work is done before the
    // rest of the window's showing begins. Keep this order, since the FKCONTADESTINO field draws
    // on qryContas.
    executaHandler([this] { m_fpg.FormShowContas(); });
    CadastroForm::showEvent(event);
}

void FPGForm::executa(core::TDados &dados, ui::Telas &telas)
{
    abreModal<FPGForm, finance::TfrmFPG>(dados, telas);
}

} // namespace financeui
