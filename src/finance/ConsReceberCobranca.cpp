// The receivables list's collection commands: the booklet (F6), bank slips (F7) and the
// WhatsApp collection of overdue instalments (F10).
#include "finance/ConsReceber.h"

#include "finance/BoletoParcelas.h"
#include "finance/DtmCBR.h"

#include "core/CamposDataset.h"
#include "core/Dados.h"

#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/base/Format.h"
#include "platform/db/UnitOfWork.h"
#include "platform/dialogs/Dialogs.h"

#include <QMap>

namespace finance {

using core::campo;

// Opens the booklet panel only for an open current instalment ("A"). The answer tells the caller
// whether there is still something to print, which CarneImprime then does from the flagged rows.
bool TfrmConsReceber::Carne()
{
    // The order of the tests matters: temParcela comes before the read of SITUACAO, so the field
    // is looked at only when there is a current instalment.
    if (!carneVisivel || !temParcela() || campo(qryCR, "SITUACAO").asString().trimmed() != QLatin1String("A"))
        return false;
    // The list is read again before the panel opens, and the new result may be empty, hence the
    // second temParcela.
    Filtrar();
    return temParcela();
}

// Walks the list to collect the codes of its flagged rows, then reads those instalments with their
// payer's columns in a query of its own, so only flagged rows that the list's filter lets through
// are printed.
void TfrmConsReceber::CarneImprime(bool bobina)
{
    // The list's flagged instalments, as the list shows them.
    QStringList marcadores;
    QVariantMap parametros;
    for (qryCR.first(); !qryCR.eof(); qryCR.next())
        if (campo(qryCR, "FLAG").asString() == QLatin1String("S")) {
            // The count before the append gives the name, so three flagged rows become C0, C1 and
            // C2 and the condition reads "in (:C0,:C1,:C2)". The colon belongs to the SQL text
            // only; the map keeps the bare name that paramByName takes.
            const QString nome = QStringLiteral("C%1").arg(marcadores.size());
            marcadores << u':' + nome;
            parametros.insert(nome, campo(qryCR, "CODIGO").asInteger());
        }
    // The walk left the list past its end; this puts it back on a row, the first one and not the
    // one that was current before.
    qryCR.first();
    db::Query parcelas(m_dados.Conexao);
    // With nothing flagged the condition is "in (null)", which is valid SQL and matches no row,
    // where empty brackets would be a syntax error.
    parcelas.setSql(SelectParcelasComPagador() + QStringLiteral(" where R.CODIGO in (%1) order by R.DTVENCIMENTO, R.CODIGO")
                                                     .arg(marcadores.isEmpty() ? QStringLiteral("null") : marcadores.join(u',')));
    for (auto it = parametros.begin(); it != parametros.end(); ++it)
        parcelas.paramByName(it.key()).setValue(it.value());
    parcelas.open();
    MostraCarne(m_dados, parcelas, bobina ? QStringLiteral("CarneBobina.fr3") : QStringLiteral("Carne.fr3"));
}

namespace {

// The chosen customer's flagged instalments of the company with their payer's columns.
void abreMarcadas(db::Query &q, int empresa, int cliente)
{
    q.close();
    q.setSql(SelectParcelasComPagador() + QStringLiteral(" where R.FKEMPRESA = :E and R.FKCLIENTE = :C and R.FLAG = 'S' order by R.CODIGO"));
    q.paramByName(QStringLiteral("E")).setAsInteger(empresa);
    q.paramByName(QStringLiteral("C")).setAsInteger(cliente);
    q.open();
}

} // namespace

// Runs in a fixed order: refresh, checks, numbering, second read, printing, mail. Unlike the
// booklet, it takes the flagged instalments from the table by company and customer, whatever
// period or search text the list has.
void TfrmConsReceber::Boleto()
{
    if (!carneVisivel)
        return;
    // Done before the checks so that they judge the current instalment as it is stored now.
    Atualizar();
    if (!ui::dialogs().question(QStringLiteral("Tem certeza que deseja gerar boleto?"), QStringLiteral("Confirmação")))
        return;
    if (cbCliente == 0) {
        foco = QStringLiteral("cbCliente");
        ui::dialogs().information(QStringLiteral("Selecione o Cliente!"));
        return;
    }
    if (!temParcela()) {
        ui::dialogs().information(QStringLiteral("Não existem contas a serem baixadas"));
        return;
    }
    if (campo(qryCR, "SITUACAO").asString().trimmed() == QLatin1String("T")) {
        ui::dialogs().information(QStringLiteral("Conta já baixada!"));
        return;
    }
    db::Query parcelas(m_dados.Conexao);
    abreMarcadas(parcelas, m_dados.idEmpresa, cbCliente);
    if (parcelas.isEmpty()) {
        ui::dialogs().information(QStringLiteral("Clique na aba Receber e selecione as Parcelas!"));
        return;
    }
    TdtmCBR *m = cbr ? cbr : dtmCBR;
    if (!m)
        throw base::Error(QStringLiteral("O módulo de boletos não foi iniciado."));
    m->ConfigurarBoleta();
    // The module outlives this call, so slips left from an earlier run would otherwise be printed
    // again with the new ones.
    m->DAZuBoleto1.ListadeBoletos().clear();
    // An instalment without a slip number becomes a bank slip with the next number; one already
    // numbered keeps its number.
    QList<int> semNumero;
    // Null and 0 both count as no number. The codes are gathered first and the updates run
    // afterwards, so nothing is written while the rows are being read.
    for (parcelas.first(); !parcelas.eof(); parcelas.next())
        if (campo(parcelas, "NBOLETO").isNull() || campo(parcelas, "NBOLETO").asInteger() == 0)
            semNumero << int(campo(parcelas, "CODIGO").asInteger());
    // All the numbers are given in one unit, before any slip is built or printed.
    db::unitOfWork(m_dados.Conexao, [&] {
        for (int codigo : semNumero)
            m_dados.UpdateTipoBoleto(codigo);
    });
    // The rows read earlier still lack the numbers just given, so they are read again before the
    // slips are made from them.
    abreMarcadas(parcelas, m_dados.idEmpresa, cbCliente);
    AdicionaBoletos(*m, parcelas);
    // Every row belongs to the one chosen customer, so the first is enough for the name and the
    // address offered in the box.
    parcelas.first();
    const QString razao = campo(parcelas, "RAZAO").asString();
    const QString email = campo(parcelas, "EMAIL1").asString();
    m->Imprimir();
    if (ui::dialogs().question(QStringLiteral("Deseja enviar boleto(s) para o email do cliente?"), QStringLiteral("Confirmação"))) {
        const QString para = ui::dialogs().inputBox(QStringLiteral("Email do Cliente"), QStringLiteral("Email:"), email);
        // The address can be changed in the box before sending; a blank one sends nothing.
        if (!para.trimmed().isEmpty())
            m->EnviarEmal(para, razao);
    }
    SelecionaTodosClick(selecionaTodos);
    Filtrar();
}

namespace {

// MENSAGEM_ZAP.MENSAGEM holds 300 characters: a longer list goes in several messages, each
// with whole lines.
QStringList partesDaMensagem(const QStringList &linhas, const QString &juncao, int limite = 300)
{
    // Fills a part line by line and closes it when the next line with its joiner would pass the
    // limit. With lines of 21 characters and a joiner of 2, thirteen lines take 297; a fourteenth
    // would make 320, so it starts the next part. A line longer than the limit is not cut but
    // forms a part alone. No lines give no parts.
    QStringList partes;
    QString atual;
    for (const QString &l : linhas) {
        if (!atual.isEmpty() && atual.size() + juncao.size() + l.size() > limite) {
            partes << atual;
            atual.clear();
        }
        atual += (atual.isEmpty() ? QString() : juncao) + l;
    }
    if (!atual.isEmpty())
        partes << atual;
    return partes;
}

} // namespace

// Groups the overdue flagged instalments by customer, splits each group into message-sized parts
// and queues them. A failure on the way is thrown again as one error, so the closing notice
// appears only when the queueing went through.
void TfrmConsReceber::Cobranca()
{
    if (!cobrancaVisivel)
        return;
    try {
        struct Cliente {
            QString fantasia, whatsapp;
            QStringList linhas;
        };
        QMap<int, Cliente> clientes;
        // One range serves both cases: customer 57 gives 57 to 57, and no customer gives 1 to
        // 99999.
        const int de = cbCliente != 0 ? cbCliente : 1;
        const int ate = cbCliente != 0 ? cbCliente : 99999;
        db::Query q(m_dados.Conexao);
        // An instalment due today is not yet overdue. A null SITUACAO counts as open, and the
        // amount shown is what remains to be paid, not the original value.
        q.setSql(QStringLiteral("select P.CODIGO, P.FANTASIA, P.WHATSAPP, R.DTVENCIMENTO, R.VL_RESTANTE from CRECEBER R "
                                "join PESSOA P on P.CODIGO = R.FKCLIENTE where R.FKEMPRESA = :E and R.FKCLIENTE between :DE and :ATE "
                                "and R.DTVENCIMENTO < :HOJE and coalesce(R.SITUACAO, 'A') <> 'T' and R.VL_RESTANTE > 0 and R.FLAG = 'S' "
                                "order by P.CODIGO, R.DTVENCIMENTO, R.CODIGO"));
        q.paramByName(QStringLiteral("E")).setAsInteger(m_dados.idEmpresa);
        q.paramByName(QStringLiteral("DE")).setAsInteger(de);
        q.paramByName(QStringLiteral("ATE")).setAsInteger(ate);
        q.paramByName(QStringLiteral("HOJE")).setValue(base::Clock::today());
        q.open();
        for (; !q.eof(); q.next()) {
            // The first row of a customer creates the entry and later rows add their lines to it;
            // the query's order keeps those lines by due date.
            Cliente &c = clientes[int(campo(q, "CODIGO").asInteger())];
            c.fantasia = campo(q, "FANTASIA").asString();
            c.whatsapp = campo(q, "WHATSAPP").asString();
            c.linhas << campo(q, "DTVENCIMENTO").asDate().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("  R$ ") +
                            base::formatMoney(campo(q, "VL_RESTANTE").asCurrency());
        }
        // Thrown inside the try, so the user sees this text within the general error message
        // below.
        if (clientes.isEmpty())
            throw base::Error(QStringLiteral("Selecione as parcelas!"));
        db::Query e(m_dados.Conexao);
        e.setSql(QStringLiteral("select FANTASIA, MENSAGEM_COBRANCA from EMPRESA where CODIGO = :E"));
        e.paramByName(QStringLiteral("E")).setAsInteger(m_dados.idEmpresa);
        e.open();
        const QString empresa = campo(e, "FANTASIA").asString(), padrao = campo(e, "MENSAGEM_COBRANCA").asString();
        // The lines are joined by a backslash and an n, the sender's own line mark.
        const QString juncao = QStringLiteral("\\n");
        // One unit for all customers: an insert that fails leaves none of the messages queued.
        db::unitOfWork(m_dados.Conexao, [&] {
            for (const Cliente &c : clientes) {
                // Only a number of exactly 11 characters is used; a customer with any other is
                // passed over without stopping the rest.
                if (c.whatsapp.size() != 11)
                    continue;
                for (const QString &parte : partesDaMensagem(c.linhas, juncao))
                    m_dados.InsereMensagemZap(QString(), c.whatsapp, parte, padrao, c.fantasia, empresa, QStringLiteral("PARCELAS EM ATRASO"));
            }
        });
    } catch (const std::exception &erro) {
        throw base::Error(QStringLiteral("Erro:\r\n") + QString::fromUtf8(erro.what()) + QStringLiteral("\r\n") +
                          QStringLiteral("Entre em contato com o suporte e peça atualização para o whatsapp!"));
    }
    ui::dialogs().information(QStringLiteral("Contas enviadas para lista de cobrança!"));
}

} // namespace finance
