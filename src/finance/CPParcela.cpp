// The purchase instalments dialog.
#include "finance/CPParcela.h"

#include "finance/BaixaReceber.h"

#include "core/CamposDataset.h"
#include "core/Consultas.h"
#include "core/Dados.h"
#include "core/Insercao.h"

#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/base/Format.h"
#include "platform/db/UnitOfWork.h"
#include "platform/dialogs/Dialogs.h"

#include <vector>

namespace finance {

using base::Currency;
using core::campo;

namespace {
// The rows of the purchase, by DOC as text (so n/10 comes before n/2 and instalment 1 first).
const QString kParcelas = QStringLiteral("select * from CPAGAR where FK_COMPRA = :COMPRA and FK_COMPRA > 0 order by DOC");

// Blank text is an error too, not zero: toInt fails on it, as on "3,5". The zero checks in
// btnGerarClick therefore see only a typed 0.
int inteiroDigitado(const QString &texto)
{
    bool ok = false;
    const int n = texto.trimmed().toInt(&ok);
    if (!ok)
        throw base::Error(QStringLiteral("'%1' não é um valor inteiro válido.").arg(texto));
    return n;
}

QString doisDecimais(const Currency &v)
{
    return base::formatFloat(QStringLiteral("0.00"), v);
}

QVector<QVariantMap> linhas(db::Connection &conexao, const QString &sql, int compra)
{
    QVector<QVariantMap> r;
    core::consulta(conexao, sql, {{"COMPRA", compra}}, [&](db::Query &q) {
        for (q.first(); !q.eof(); q.next()) {
            QVariantMap l;
            // Nulls are left out, so the insert that later puts the row back is built without
            // those columns.
            for (int i = 0; i < q.fieldCount(); ++i)
                if (!q.field(i).isNull())
                    l.insert(q.field(i).fieldName(), q.field(i).value());
            r << l;
        }
    });
    return r;
}
} // namespace

// Blank text counts as zero and succeeds. With a comma, dots are thousands separators: "1.234,56"
// becomes "1234.56". Without one, the dot is the decimal point, so "1.234" is read as 1.234, not
// as a thousand. On false the callers choose their own fallback.
bool valorDigitado(const QString &digitado, Currency &valor)
{
    QString texto = digitado.trimmed();
    if (texto.isEmpty()) {
        valor = Currency();
        return true;
    }
    if (texto.contains(u','))
        texto = texto.remove(u'.').replace(u',', u'.');
    return Currency::tryParse(texto, valor);
}

// What btnCancelarClick needs to undo the dialog: the instalments and cash rows as FormShow found
// them, and whether anything has been written since.
struct TfrmCPParcela::Anterior {
    bool escreveu = false;
    QVector<QVariantMap> parcelas, caixa;
};

TfrmCPParcela::TfrmCPParcela(core::TDados &dados) : qryCP(dados.Conexao), m_dados(dados), m_anterior(std::make_unique<Anterior>())
{
    qryCP.setSql(kParcelas);
    qryCP.setUpdateTable(QStringLiteral("CPAGAR"));
    // An instalment edited in the grid gets its whole VALOR as open balance, so the two columns
    // cannot drift apart. Rows written by btnGerarClick use direct SQL and set both columns
    // themselves.
    qryCP.beforePost = [this](db::Dataset &d) {
        campo(d, "VL_RESTANTE").setValue(campo(d, "VALOR").value());
        m_anterior->escreveu = true;
    };
    qryCP.beforeDelete = [this](db::Dataset &) { m_anterior->escreveu = true; };
    // Grid changes are committed one by one, not held until Concluir, which is why cancelling has
    // to rewrite rows from the copy in Anterior.
    qryCP.afterPost = [this](db::Dataset &) { db::commitOutsideGuard(m_dados.Conexao); };
    qryCP.afterDelete = [this](db::Dataset &) { db::commitOutsideGuard(m_dados.Conexao); };
}

// Defined after Anterior because unique_ptr needs the complete type to delete it.
TfrmCPParcela::~TfrmCPParcela() = default;

// idCompra must be set before this. With 0 the list is empty, since kParcelas also demands
// FK_COMPRA > 0.
void TfrmCPParcela::abre()
{
    qryCP.close();
    qryCP.paramByName(QStringLiteral("COMPRA")).setAsInteger(idCompra);
    qryCP.open();
}

Currency TfrmCPParcela::totalParcelas()
{
    return qryCP.active() ? qryCP.sum(QStringLiteral("VALOR")) : Currency();
}

// Has two fallbacks: a purchase without a company uses the current one, and a supplier whose name
// PegaNomePessoa returns empty uses the NOME stored in the purchase.
void TfrmCPParcela::lerCompra()
{
    const QVariantMap c = core::linha(m_dados.Conexao, QStringLiteral("select FORNECEDOR, EMPRESA, NOME from COMPRA where ID = :C"),
                                      {{"C", idCompra}});
    m_fornecedor = c.value(QStringLiteral("FORNECEDOR")).toInt();
    m_empresa = c.value(QStringLiteral("EMPRESA")).toInt();
    if (m_empresa <= 0)
        m_empresa = m_dados.idEmpresa;
    m_nomeFornecedor = m_dados.PegaNomePessoa(m_fornecedor);
    if (m_nomeFornecedor.isEmpty())
        m_nomeFornecedor = c.value(QStringLiteral("NOME")).toString();
}

void TfrmCPParcela::FormShow()
{
    lerCompra();
    edtSubTotal = edtTotal = doisDecimais(vValor);
    edtParcela = QStringLiteral("1");
    // What stands now comes back if the user cancels.
    m_anterior->escreveu = false;
    m_anterior->parcelas = linhas(m_dados.Conexao, kParcelas, idCompra);
    // Selects by the same link that apagaEntrada deletes by, so every cash row the dialog can
    // remove is in the copy.
    m_anterior->caixa = linhas(m_dados.Conexao, QStringLiteral("select * from CAIXA where FKCOMPRA = :COMPRA"), idCompra);
    abre();
    foco = QStringLiteral("edtParcela");
}

// An unreadable or negative down payment counts as zero. With a subtotal of 1000 and 200 down the
// total is 800; a down payment equal to the subtotal is accepted and leaves zero. False stops
// btnGerarClick before it writes anything.
bool TfrmCPParcela::edtEntradaExit()
{
    Currency subtotal, entrada;
    valorDigitado(edtSubTotal, subtotal);
    if (!valorDigitado(edtEntrada, entrada) || entrada.isNegative())
        entrada = Currency();
    if (entrada > subtotal) {
        // More than the purchase is never paid down: Total would go negative.
        ui::dialogs().information(QStringLiteral("Entrada não pode ser maior que o SubTotal!"));
        edtEntrada = QStringLiteral("0,00");
        edtTotal = doisDecimais(subtotal);
        foco = QStringLiteral("edtEntrada");
        return false;
    }
    edtTotal = doisDecimais(subtotal - entrada);
    return true;
}

void TfrmCPParcela::btnGerarClick()
{
    if (!edtEntradaExit())
        return;
    Currency total;
    if (!valorDigitado(edtTotal, total))
        total = Currency();
    // From here vValor is the amount net of the down payment, no longer the value FormShow started
    // from.
    vValor = total;
    const int n = inteiroDigitado(edtParcela);
    if (n == 0) {
        ui::dialogs().information(QStringLiteral("Digite o numero de parcelas "));
        return;
    }
    const int intervalo = inteiroDigitado(edtIntervalo);
    if (intervalo == 0) {
        ui::dialogs().information(QStringLiteral("Digite o intervalo entre parcelas "));
        return;
    }
    if (n < 0 || intervalo < 0)
        throw base::Error(QStringLiteral("'%1' não é um valor inteiro válido.").arg(n < 0 ? edtParcela : edtIntervalo));
    Currency entrada;
    valorDigitado(edtEntrada, entrada);
    // A pending grid edit belongs to a row about to be replaced, so it is dropped, not posted.
    if (core::editando(qryCP))
        qryCP.cancel();
    btnGerarHabilitado = false;
    // Enables the button again on every way out of the method, including an exception from the
    // unit of work.
    struct Volta {
        bool &b;
        ~Volta() { b = true; }
    } volta{btnGerarHabilitado};
    const QVariantMap empresa = core::linha(m_dados.Conexao,
                                            QStringLiteral("select ID_CAIXA_GERAL, ID_PLANO_COMPRA from EMPRESA where CODIGO = :E"),
                                            {{"E", m_empresa}});
    // The down payment and the instalments in one unit: a failure leaves what stood before.
    db::unitOfWork(m_dados.Conexao, [&] {
        // The earlier run's down payment goes whatever this run pays down, so that a purchase is
        // never paid twice.
        apagaEntrada();
        if (entrada > Currency()) {
            QVariantMap l{
                {"EMISSAO", base::Clock::today()},
                {"DT_CADASTRO", base::Clock::today()},
                {"DOC", QStringLiteral("CO.%1").arg(idCompra)},
                {"HORA_EMISSAO", base::Clock::now().time()},
                {"TIPO_MOVIMENTO", QStringLiteral("CO")},
                {"FKCONTA", empresa.value(QStringLiteral("ID_CAIXA_GERAL"))},
                {"FKPLANO", empresa.value(QStringLiteral("ID_PLANO_COMPRA"))},
                {"HISTORICO", historicoCaixa(m_nomeFornecedor)},
                {"ENTRADA", QVariant::fromValue(Currency())},
                {"SAIDA", QVariant::fromValue(entrada.round(2))},
                {"EMPRESA", m_empresa},
                {"FKCOMPRA", idCompra},
                {"ID_USUARIO", m_dados.idUsuario},
            };
            // The key is put into the map inside the callback; insert replaces an earlier CODIGO,
            // so running the callback again with another key stays correct.
            m_dados.InsereNumerado(QStringLiteral("CAIXA"), QStringLiteral("CODIGO"), [&](int chave) {
                l.insert(QStringLiteral("CODIGO"), chave);
                m_dados.Conexao.execSQL(core::instrucaoInsert(QStringLiteral("CAIXA"), l), l);
            });
        }
        if (total > Currency()) {
            apagaParcelas();
            // Each instalment is rounded to cents and the difference is settled after the loop.
            // 100.00 in 3 gives 33.33 each, 0.01 short, so instalment 1 becomes 33.34; 200.00 in 3
            // gives 66.67 each, 0.01 over, so it becomes 66.66.
            const Currency parcela = (total / Currency(n)).round(2);
            const QDate hoje = base::Clock::today();
            int primeira = 0;
            for (int i = 1; i <= n; ++i) {
                // The first due date is one interval away, not today: 3 instalments at 30 days
                // fall due after 30, 60 and 90 days.
                QVariantMap r{
                    {"DATA", hoje},
                    {"FKFORNECE", m_fornecedor},
                    {"DOC", QStringLiteral("%1/%2").arg(idCompra).arg(i)},
                    {"VALOR", QVariant::fromValue(parcela)},
                    {"DTVENCIMENTO", hoje.addDays(qint64(i) * intervalo)},
                    {"HISTORICO", historicoCaixa(QStringLiteral("REF.COMPRA Nº%1").arg(idCompra))},
                    {"DESCONTO", QVariant::fromValue(Currency())},
                    {"JUROS", QVariant::fromValue(Currency())},
                    {"VLPAGO", QVariant::fromValue(Currency())},
                    {"VL_RESTANTE", QVariant::fromValue(parcela)},
                    {"SITUACAO", QStringLiteral("A")},
                    {"FKEMPRESA", m_empresa},
                    {"FK_COMPRA", idCompra},
                };
                const int codigo = m_dados.InsereNumerado(QStringLiteral("CPAGAR"), QStringLiteral("CODIGO"), [&](int chave) {
                    r.insert(QStringLiteral("CODIGO"), chave);
                    m_dados.Conexao.execSQL(core::instrucaoInsert(QStringLiteral("CPAGAR"), r), r);
                });
                // Remembers the key of instalment 1 for the rounding update below.
                if (i == 1)
                    primeira = codigo;
            }
            // The cent of rounding goes to instalment 1.
            const Currency resto = total - parcela * Currency(n);
            if (!resto.isZero())
                m_dados.Conexao.execSQL(QStringLiteral("update CPAGAR set VALOR = :V, VL_RESTANTE = :V where CODIGO = :C"),
                                        {{"V", QVariant::fromValue((parcela + resto).round(2))}, {"C", primeira}});
        }
        // Set last, so a statement that fails earlier leaves the flag as it was.
        m_anterior->escreveu = true;
    });
    // The rows were written past qryCP, so it must be reopened to show them.
    abre();
}

// The test for > 0 keeps an unset idCompra of 0 from deleting instalments stored with FK_COMPRA =
// 0. Opens no unit of work itself; its callers do.
void TfrmCPParcela::apagaParcelas()
{
    m_dados.Conexao.execSQL(QStringLiteral("delete from CPAGAR where FK_COMPRA = :C and FK_COMPRA > 0"), {{"C", idCompra}});
}

// Removes every cash row linked to the purchase, not only one with the "CO." document that
// btnGerarClick writes.
void TfrmCPParcela::apagaEntrada()
{
    m_dados.Conexao.execSQL(QStringLiteral("delete from CAIXA where FKCOMPRA = :C and FKCOMPRA > 0"), {{"C", idCompra}});
}

// Deletes the instalments only; the down payment's cash row stays. The flag is set so that
// cancelling still brings the instalments back.
void TfrmCPParcela::btnExcluirClick()
{
    if (core::editando(qryCP))
        qryCP.cancel();
    db::unitOfWork(m_dados.Conexao, [&] {
        apagaParcelas();
        m_anterior->escreveu = true;
    });
    abre();
}

void TfrmCPParcela::btnCancelarClick()
{
    if (core::editando(qryCP))
        qryCP.cancel();
    if (m_anterior->escreveu) {
        // The purchase's rows back as they stood when the dialog opened, in one unit.
        db::unitOfWork(m_dados.Conexao, [&] {
            // Both deletes come before the inserts because the copies go back with their original
            // CODIGO, which would collide with rows still stored.
            apagaParcelas();
            apagaEntrada();
            for (QVariantMap l : m_anterior->parcelas)
                m_dados.Conexao.execSQL(core::instrucaoInsert(QStringLiteral("CPAGAR"), l), l);
            for (QVariantMap l : m_anterior->caixa)
                m_dados.Conexao.execSQL(core::instrucaoInsert(QStringLiteral("CAIXA"), l), l);
        });
        // Cleared only after the unit succeeds, so a failed restore can be tried again with
        // another cancel.
        m_anterior->escreveu = false;
    }
    m_dados.vPodeFecharCompra = false;
    m_dados.vChamaImpressao = false;
}

bool TfrmCPParcela::btnConcluirClick()
{
    // Posts a pending edit first, so that its value is both stored and counted in the sum below.
    if (core::editando(qryCP))
        qryCP.post();
    Currency total;
    if (!valorDigitado(edtTotal, total))
        total = Currency();
    // With a total of zero, as when the down payment covers the purchase, no instalments are
    // required and both checks are skipped.
    if (total > Currency()) {
        if (!qryCP.active() || qryCP.isEmpty()) {
            ui::dialogs().information(QStringLiteral("Gere as parcelas!"));
            return false;
        }
        // Compared as two-decimal text, so fractions below a cent do not matter. 33.34 + 33.33 +
        // 33.33 matches 100.00; changing the first to 30.00 in the grid gives 96.66 and is
        // refused, with the two closing flags left untouched.
        if (doisDecimais(totalParcelas().round(2)) != doisDecimais(total)) {
            ui::dialogs().information(QStringLiteral("Total das parcelas difere do Total das Compras!"));
            return false;
        }
    }
    m_dados.vPodeFecharCompra = true;
    m_dados.vChamaImpressao = true;
    return true;
}

} // namespace finance
