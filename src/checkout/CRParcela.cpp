// The instalment generator: proposing, editing and checking a payment's receivables, and
// printing them as bank slips or as a booklet.
#include "checkout/CRParcela.h"

#include "core/CamposDataset.h"
#include "core/Consultas.h"
#include "core/Dados.h"
#include "core/Insercao.h"
#include "finance/BoletoParcelas.h"
#include "finance/DtmCBR.h"

#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/db/UnitOfWork.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/report/DbSource.h"
#include "platform/report/Report.h"

#include <vector>

namespace checkout {

using base::Currency;
using core::campo;

namespace {

// The sale's rows of one payment kind and letter: two kinds of one letter (store credit and
// bank slip are both "F") keep their own instalments; by key, so that instalment 1 comes first.
const QString kFiltro = QStringLiteral(" where R.FK_VENDA = :VENDA and R.FPG_VENDA = :FORMA and R.CARTAO = :CARTAO");
// Statements that append these fragments must alias CRECEBER as R, and kFiltro needs VENDA, FORMA
// and CARTAO bound each time.
const QString kOrdem = QStringLiteral(" order by R.CODIGO");

const QString kMensagemTotal =
    QStringLiteral("Atenção!Não é possivel avançar. Total das parcelas difere do Valor total da venda!");

// A whole number typed in an edit; base::Error when the text is not one.
int inteiro(const QString &texto)
{
    // Surrounding blanks are accepted; an empty text or "3,5" is refused.
    bool ok = false;
    const int n = texto.trimmed().toInt(&ok);
    if (!ok)
        throw base::Error(QStringLiteral("'%1' não é um valor inteiro válido.").arg(texto));
    return n;
}

// An amount as the edits show it ("1234,56" or "1234.56").
Currency valorDoTexto(QString texto)
{
    texto = texto.trimmed();
    // Dots count as thousands separators only when a comma is present: "1.234,56" becomes
    // "1234.56", while "1234.56" is left alone. "1.234" has no comma, so its dot stays the decimal
    // point.
    if (texto.contains(u','))
        texto = texto.remove(u'.').replace(u',', u'.');
    Currency valor;
    if (!Currency::tryParse(texto, valor))
        throw base::Error(QStringLiteral("'%1' não é um valor válido.").arg(texto));
    return valor;
}

// Derives the TIPO column from the payment letter; letters other than Q and F give R. The letter
// itself is stored beside it in CARTAO.
QString tipoDaLetra(const QString &letra)
{
    if (letra == QLatin1String("Q"))
        return QStringLiteral("C");
    if (letra == QLatin1String("F"))
        return QStringLiteral("T");
    return QStringLiteral("R");
}

} // namespace

TfrmCRParcela::TfrmCRParcela(core::TDados &dados) : qryCR(dados.Conexao), m_dados(dados)
{
    qryCR.setSql(QStringLiteral("select R.* from CRECEBER R") + kFiltro + kOrdem);
    qryCR.setUpdateTable(QStringLiteral("CRECEBER"));
    // An instalment edited through qryCR keeps its open balance equal to its new value. Direct SQL
    // bypasses this hook, which is why gera fills VL_RESTANTE itself.
    qryCR.beforePost = [](db::Dataset &d) { campo(d, "VL_RESTANTE").setValue(campo(d, "VALOR").value()); };
    qryCR.afterPost = [this](db::Dataset &) { db::commitOutsideGuard(m_dados.Conexao); };
    qryCR.afterDelete = [this](db::Dataset &) { db::commitOutsideGuard(m_dados.Conexao); };
}

// Loads the rows of the current sale, payment kind and letter. It is also the way to refresh qryCR
// after inserts, updates or deletes sent straight through the connection, which the open dataset
// does not see.
void TfrmCRParcela::abre()
{
    qryCR.close();
    qryCR.paramByName(QStringLiteral("VENDA")).setAsInteger(idVenda);
    qryCR.paramByName(QStringLiteral("FORMA")).setAsInteger(idForma);
    qryCR.paramByName(QStringLiteral("CARTAO")).setAsString(eOpcao);
    qryCR.open();
}

Currency TfrmCRParcela::totalParcelas()
{
    return qryCR.active() ? qryCR.sum(QStringLiteral("VALOR")) : Currency();
}

void TfrmCRParcela::FormShow()
{
    // Opened before the question is asked, so existing instalments are listed even when the user
    // declines to generate new ones.
    abre();
    btnGerarClick();
}

void TfrmCRParcela::FormActivate(void *form)
{
    m_dados.vForm = form;
}

void TfrmCRParcela::btnGerarClick()
{
    if (!ui::dialogs().question(QStringLiteral("Deseja Gerar Parcelas?"), QStringLiteral("Confirmação")))
        return;
    // Text that is not a whole number leaves this method as a base::Error, while zero or a
    // negative number gets a message and changes nothing.
    const int n = inteiro(edtParcela);
    if (n <= 0) {
        ui::dialogs().information(QStringLiteral("Digite o numero de parcelas "));
        return;
    }
    const int intervalo = inteiro(edtIntervalo);
    if (intervalo <= 0) {
        ui::dialogs().information(QStringLiteral("Digite o Intervalo entre parcelas "));
        return;
    }
    gera(n, intervalo);
}

// Replaces the payment's instalments with n equal ones, putting the cents lost or gained by
// rounding on the first. n must be at least 1, because it divides the total and chaves.front()
// needs a row; btnGerarClick checks this.
void TfrmCRParcela::gera(int n, int intervalo)
{
    // A pending edit belongs to a row about to be deleted, so it is dropped and not posted.
    if (core::editando(qryCR))
        qryCR.cancel();
    // The old rows go and the new ones come in one unit: a failure leaves the previous
    // instalments as they were, never a half-made set.
    db::Transaction unidade(m_dados.Conexao);
    // Must precede apagaLinhas: the remittances are found through the rows that it deletes.
    const QStringList arquivos = cancelaRemessas();
    apagaLinhas();
    // For 100.00 in 3 instalments this gives 33.33.
    const Currency parcela = (vValor / Currency(n)).round(2);
    const QDate hoje = base::Clock::today();
    const int empresa = core::empresaAtual(m_dados.qryEmpresa);
    std::vector<int> chaves;
    for (int i = 1; i <= n; ++i) {
        const QVariantMap linha{
            {"DATA", hoje},
            {"FKCLIENTE", idCliente},
            {"DOC", QStringLiteral("%1/%2").arg(idVenda).arg(i)},
            {"VALOR", QVariant::fromValue(parcela)},
            {"DTVENCIMENTO", hoje.addDays(qint64(i) * intervalo)},
            {"HISTORICO", QStringLiteral("REF.VENDA Nº%1").arg(idVenda).left(50)},
            {"DESCONTO", QVariant::fromValue(Currency())},
            {"JUROS", QVariant::fromValue(Currency())},
            {"VRECEBIDO", QVariant::fromValue(Currency())},
            {"VL_RESTANTE", QVariant::fromValue(parcela)},
            {"FPG_VENDA", idForma},
            {"ID_VENDEDOR", idvendedor},
            {"SITUACAO", QStringLiteral("A")},
            {"REMESSA", QStringLiteral("N")},
            {"REMESSA_REENVIAR", QStringLiteral("S")},
            {"TIPO", tipoDaLetra(eOpcao)},
            {"CARTAO", eOpcao},
            {"FKEMPRESA", empresa},
            {"FK_VENDA", idVenda},
        };
        chaves.push_back(m_dados.InsereNumerado(QStringLiteral("CRECEBER"), QStringLiteral("CODIGO"), [&](int chave) {
            // The key is added to a copy, because it is known only once InsereNumerado calls back.
            QVariantMap valores = linha;
            valores.insert(QStringLiteral("CODIGO"), chave);
            m_dados.Conexao.execSQL(core::instrucaoInsert(QStringLiteral("CRECEBER"), valores), valores);
        }));
    }
    // The rounding remainder goes to the first instalment.
    const Currency resto = vValor - parcela * Currency(n);
    // 100.00 in 3 leaves 100.00 - 99.99 = 0.01, so the first becomes 33.34. The remainder can be
    // negative: 200.00 in 3 gives 66.67 each, 200.01 in all, and the first drops to 66.66.
    if (!resto.isZero()) {
        const Currency primeira = (parcela + resto).round(2);
        // Both columns change together, since the beforePost hook does not run for this statement.
        m_dados.Conexao.execSQL(QStringLiteral("update CRECEBER set VALOR = :V, VL_RESTANTE = :V where CODIGO = :C"),
                                {{"V", QVariant::fromValue(primeira)}, {"C", chaves.front()}});
    }
    unidade.commit();
    core::TDados::ApagaArquivosRemessa(arquivos);
    abre();
}

// Cancels the remittances of the current payment's rows and returns the names of their files for
// the caller to delete. Call it inside the unit that deletes the rows.
QStringList TfrmCRParcela::cancelaRemessas()
{
    // Every remittance a deleted row went into is cancelled, not only the current row's: a
    // remittance left active would ask the bank to collect a receivable that no longer exists.
    std::vector<std::pair<QString, QString>> remessas;
    core::consulta(m_dados.Conexao,
                   QStringLiteral("select distinct R.REMESSA_ARQUIVO, R.ID_CBR_REMESSA_UUID from CRECEBER R") + kFiltro +
                       QStringLiteral(" and coalesce(R.ID_CBR_REMESSA_UUID, '') <> ''"),
                   {{"VENDA", idVenda}, {"FORMA", idForma}, {"CARTAO", eOpcao}}, [&](db::Query &q) {
                       // The pairs are collected before any is cancelled, so cancelaRemessa does
                       // not run while this query is being read.
                       for (q.first(); !q.eof(); q.next())
                           remessas.emplace_back(campo(q, "REMESSA_ARQUIVO").asString(), campo(q, "ID_CBR_REMESSA_UUID").asString());
                   });
    // The files go once the caller's unit is committed: a rolled-back unit keeps them.
    QStringList arquivos;
    for (const auto &[arquivo, id] : remessas) {
        m_dados.cancelaRemessa(id);
        // A remittance without a file name is still cancelled; it just adds nothing to the list.
        if (!arquivo.isEmpty())
            arquivos << arquivo;
    }
    return arquivos;
}

// Deletes in one statement, without the dataset's hooks. An open qryCR goes on showing the old
// rows until abre() runs.
void TfrmCRParcela::apagaLinhas()
{
    m_dados.Conexao.execSQL(QStringLiteral("delete from CRECEBER R") + kFiltro,
                            {{"VENDA", idVenda}, {"FORMA", idForma}, {"CARTAO", eOpcao}});
}

void TfrmCRParcela::ExcluiParcelas()
{
    if (core::editando(qryCR))
        qryCR.cancel();
    // Declared outside the unit because the names are needed after it has committed.
    QStringList arquivos;
    db::unitOfWork(m_dados.Conexao, [&] {
        arquivos = cancelaRemessas();
        apagaLinhas();
    });
    core::TDados::ApagaArquivosRemessa(arquivos);
    // A list that was never opened stays closed, so this can be called without showing the form.
    if (qryCR.active())
        abre();
}

void TfrmCRParcela::btnExcluirClick()
{
    if (ui::dialogs().question(QStringLiteral("Tem certeza de que deseja excluir parcelas?"), QStringLiteral("Confirmação")))
        ExcluiParcelas();
}

// Undoes only the row being edited; changes already posted stay.
void TfrmCRParcela::btnCancelarClick()
{
    if (core::editando(qryCR))
        qryCR.cancel();
    m_dados.vChamaImpressao = false;
}

// Checks that the instalments still add up to edtTotal, to the cent. A closed or empty list
// passes, so callers that need rows must test for them. With a total of 100.00, changing 33.33 to
// 33.30 gives 99.97 and is refused.
bool TfrmCRParcela::ConfereParcelas()
{
    // The row being edited is posted first so that its new value is part of the sum.
    if (core::editando(qryCR))
        qryCR.post();
    if (!qryCR.active() || qryCR.isEmpty())
        return true;
    if (totalParcelas().round(2) != valorDoTexto(edtTotal).round(2)) {
        ui::dialogs().warning(kMensagemTotal);
        return false;
    }
    return true;
}

// vChamaImpressao is set only once the check has passed; a refusal leaves it as it was.
bool TfrmCRParcela::btnConcluirClick()
{
    if (!ConfereParcelas())
        return false;
    m_dados.vChamaImpressao = true;
    return true;
}

// A module set in cbr takes precedence over the program-wide one; with neither there is an error
// instead of a null reference.
finance::TdtmCBR &TfrmCRParcela::modulo()
{
    if (cbr)
        return *cbr;
    if (!finance::dtmCBR)
        throw base::Error(QStringLiteral("O módulo de boletos não foi iniciado."));
    return *finance::dtmCBR;
}

// Adds to the module's list without emptying it, so the caller clears it first. Key order makes
// the slips follow the instalment numbers.
void TfrmCRParcela::preencheTitulos(finance::TdtmCBR &m)
{
    core::consulta(m_dados.Conexao, finance::SelectParcelasComPagador() + kFiltro + kOrdem,
                   {{"VENDA", idVenda}, {"FORMA", idForma}, {"CARTAO", eOpcao}},
                   [&](db::Query &q) { finance::AdicionaBoletos(m, q); });
}

// Prints the instalments as bank slips and then offers to e-mail them. The totals are checked
// first, so slips are not issued for amounts that differ from the payment's total.
void TfrmCRParcela::btnBoletoClick()
{
    if (!ConfereParcelas())
        return;
    std::vector<int> codigos;
    QString razao, email;
    // The left join keeps receivables whose customer has no PESSOA row; name and e-mail are then
    // empty.
    core::consulta(m_dados.Conexao,
                   QStringLiteral("select R.CODIGO, P.RAZAO, P.EMAIL1 from CRECEBER R left join PESSOA P on P.CODIGO = R.FKCLIENTE") +
                       kFiltro + kOrdem,
                   {{"VENDA", idVenda}, {"FORMA", idForma}, {"CARTAO", eOpcao}}, [&](db::Query &q) {
                       for (q.first(); !q.eof(); q.next())
                           codigos.push_back(int(campo(q, "CODIGO").asInteger()));
                       if (!q.isEmpty()) {
                           // The loop ends past the last row, so the query goes back to the first
                           // to read the customer's name and address.
                           q.first();
                           razao = campo(q, "RAZAO").asString();
                           email = campo(q, "EMAIL1").asString();
                       }
                   });
    if (codigos.empty()) {
        ui::dialogs().information(QStringLiteral("Não existem contas a serem baixadas"));
        return;
    }
    // One unit for all the rows, finished before preencheTitulos reads them again for the slips.
    db::unitOfWork(m_dados.Conexao, [&] {
        for (int codigo : codigos)
            m_dados.UpdateTipoBoleto(codigo);
    });
    finance::TdtmCBR &m = modulo();
    m.ConfigurarBoleta();
    // The module may be shared and still hold slips from an earlier print, which would otherwise
    // come out again with these.
    m.DAZuBoleto1.ListadeBoletos().clear();
    preencheTitulos(m);
    // Reloads the list, whose rows UpdateTipoBoleto was called on behind the dataset's back.
    abre();
    m.Imprimir();
    if (!ui::dialogs().question(QStringLiteral("Deseja enviar boleto(s) para o email do cliente?"), QStringLiteral("Confirmação")))
        return;
    const QString para = ui::dialogs().inputBox(QStringLiteral("Email do Cliente"), QStringLiteral("Email:"), email);
    // The customer's registered address is only the suggestion; a blank answer sends nothing.
    if (!para.trimmed().isEmpty())
        m.EnviarEmal(para, razao);
}

bool TfrmCRParcela::btnCarneClick()
{
    if (!ConfereParcelas())
        return false;
    // ConfereParcelas lets an empty list through, so it is ruled out here: a booklet needs at
    // least one instalment.
    return qryCR.active() && !qryCR.isEmpty();
}

// Runs its own query because the booklet needs the payer's data, which qryCR does not select. The
// two buttons below differ only in the template they pass.
void TfrmCRParcela::carne(const QString &modelo)
{
    db::Query parcelas(m_dados.Conexao);
    parcelas.setSql(finance::SelectParcelasComPagador() + kFiltro + kOrdem);
    parcelas.paramByName(QStringLiteral("VENDA")).setAsInteger(idVenda);
    parcelas.paramByName(QStringLiteral("FORMA")).setAsInteger(idForma);
    parcelas.paramByName(QStringLiteral("CARTAO")).setAsString(eOpcao);
    parcelas.open();
    finance::MostraCarne(m_dados, parcelas, modelo);
}

void TfrmCRParcela::btnVisualizarClick()
{
    carne(QStringLiteral("Carne.fr3"));
}

void TfrmCRParcela::btnBobinaClick()
{
    carne(QStringLiteral("CarneBobina.fr3"));
}

} // namespace checkout
