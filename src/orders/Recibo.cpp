// The receipt list and its prints.
#include "orders/Recibo.h"

#include "orders/CadRecibo.h"
#include "orders/ValorPorExtenso.h"

#include "core/CamposDataset.h"
#include "core/Consultas.h"
#include "core/DMImpressao.h"
#include "core/Dados.h"
#include "sale/Comandas.h"

#include "platform/base/Clock.h"
#include "platform/base/Format.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/report/DbSource.h"
#include "platform/report/Report.h"

namespace orders {

using base::Currency;
using core::campo;
using F = TListaOS::Filtro;

// Sets up the four search columns, each with its own kind of filter, and the list query. EXTENSO
// is worked out from VALOR for each row, so the report and the receipt printer both get the words
// from the same place.
TfrmRecibo::TfrmRecibo(core::TDados &dados)
    : busca({{QStringLiteral("Código"), QStringLiteral("CODIGO"), QStringLiteral("CODIGO"), F::Igual},
             {QStringLiteral("Data"), QStringLiteral("DATA_EMISSAO"), QStringLiteral("DATA_EMISSAO"), F::Periodo},
             {QStringLiteral("Nominal"), QStringLiteral("NOMINAL"), QStringLiteral("NOMINAL"), F::Comeca},
             {QStringLiteral("Valor"), QStringLiteral("VALOR"), QStringLiteral("VALOR"), F::MaiorIgual}},
            false),
      qryRecibo(dados.Conexao), m_dados(dados)
{
    busca.titulos = QStringList{QStringLiteral("Número"), QStringLiteral("Data"), QStringLiteral("Nominal"), QStringLiteral("Valor")};
    qryRecibo.setReadOnly(true);
    // The words are never cut: the field has no size of its own.
    qryRecibo.addCalculatedField(QStringLiteral("EXTENSO"), db::FieldType::String, 0);
    qryRecibo.onCalcFields = [](db::Dataset &d) { campo(d, "EXTENSO").setAsString(Extenso(campo(d, "VALOR").asCurrency())); };
}

// Has to run before the buttons are used: both rights start as false, and Novo and Alterar return
// at once while they are.
void TfrmRecibo::FormCreate()
{
    m_dados.aMenu = QStringLiteral("MnRecibo");
    const Direitos d = direitosDaTela(m_dados, telaDireitos());
    btnNovoVisivel = d.incluir;
    btnAlterarVisivel = d.editar;
}

void TfrmRecibo::FormShow()
{
    // The month is set before the title click, because the click can load the list and
    // AtualizaLista reads the period's two dates.
    busca.periodoDoMes();
    busca.coluna = -1; // the first click sorts by number, ascending
    TitleClick(0);
}

void TfrmRecibo::TitleClick(int i)
{
    if (busca.clica(i))
        AtualizaLista();
}

void TfrmRecibo::AtualizaLista()
{
    db::Clause where = busca.busca(false);
    // A period search gets its condition here, with the dates as bound parameters. Between
    // includes both the first and the last day.
    if (busca.atual().filtro == F::Periodo)
        where += db::Clause(QStringLiteral(" and DATA_EMISSAO between :D1 and :D2"), {{"D1", busca.inicio()}, {"D2", busca.fim()}});
    // The two marks in the text are replaced by the search condition and the sort order. The
    // window sum repeats the total of all the selected receipts on each row, so the total needs no
    // second query.
    db::applyTemplate(qryRecibo,
                      QStringLiteral("select R.*, sum(R.VALOR) over () TTOTAL from RECIBO R where FKEMPRESA = :EMPRESA /*where*/ /*ordem*/"),
                      {{QStringLiteral("where"), where}, {QStringLiteral("ordem"), db::Clause(busca.ordem())}});
    // Set after the template, since the parameter belongs to the SQL text just put in place.
    qryRecibo.paramByName(QStringLiteral("EMPRESA")).setAsInteger(m_dados.idEmpresa);
    qryRecibo.open();
    // An empty list has no row to read TTOTAL from, so the total falls back to zero.
    lblTotal = base::formatFloat(QStringLiteral(",0.00"), qryRecibo.isEmpty() ? Currency() : campo(qryRecibo, "TTOTAL").asCurrency());
}

// Returns 0 when the list is closed or empty. The edit and print methods use that as their test
// for having a receipt to work on.
int TfrmRecibo::codigoAtual()
{
    return qryRecibo.active() && !qryRecibo.isEmpty() ? int(campo(qryRecibo, "CODIGO").asInteger()) : 0;
}

void TfrmRecibo::Atualizar()
{
    // The code is noted before the reload, because running the query again loses the current row.
    // If the receipt no longer matches the search, there is nothing to go back to.
    const int codigo = codigoAtual();
    AtualizaLista();
    if (codigo > 0)
        qryRecibo.locate(QStringLiteral("CODIGO"), codigo);
}

// Shared by Novo and Alterar. The list is reloaded after the editor callback returns, whether or
// not anything was saved.
void TfrmRecibo::mostra(TfrmCadRecibo &editor)
{
    if (mostraEditor)
        mostraEditor(editor);
    Atualizar();
}

void TfrmRecibo::Novo()
{
    if (!btnNovoVisivel || !btnNovoHabilitado)
        return;
    const Desabilitado enquanto(btnNovoHabilitado);
    TfrmCadRecibo editor(m_dados);
    // The receipt number is drawn before the editor is shown, so the editor starts with it already
    // set.
    editor.novo(m_dados.Numerador(QStringLiteral("RECIBO"), QStringLiteral("CODIGO"), QStringLiteral("N"), {}, {}));
    mostra(editor);
}

void TfrmRecibo::Alterar()
{
    if (!btnAlterarVisivel)
        return;
    const int codigo = codigoAtual();
    if (codigo <= 0)
        return;
    const QString situacao = campo(qryRecibo, "SITUACAO").asString();
    // A receipt in situation 'F' or 'C' opens only for a supervisor or with a supervisor's
    // approval; other situations skip the question.
    if ((situacao == QLatin1String("F") || situacao == QLatin1String("C")) && !m_dados.eSupervisor) {
        // Cleared first so that an approval given earlier does not count for this receipt. If no
        // approval callback is set it stays false and the change is refused.
        m_dados.vAutorizar = false;
        if (aprovaSupervisor)
            aprovaSupervisor();
        if (!m_dados.vAutorizar)
            return;
    }
    TfrmCadRecibo editor(m_dados);
    // If the editor cannot open the receipt, nothing is shown and the list is not reloaded.
    if (editor.abre(codigo))
        mostra(editor);
}

void TfrmRecibo::Imprimir()
{
    if (codigoAtual() > 0)
        pnlImpressaoVisivel = true;
}

void TfrmRecibo::preparaRelatorio(report::Report &relatorio)
{
    db::Query empresa(m_dados.Conexao);
    empresa.setSql(QStringLiteral("select * from EMPRESA where CODIGO = :E"));
    empresa.paramByName(QStringLiteral("E")).setAsInteger(m_dados.idEmpresa);
    empresa.open();
    relatorio.loadFromFile(QStringLiteral("\\Relatorio\\RelRecibo.fr3"));
    relatorio.setDataset(QStringLiteral("frxDBRecibo"), report::fromDataset(qryRecibo));
    // The company query is local and ends with this method, while the report is used afterwards by
    // the caller, so the report gets a snapshot. The receipt query is a member and is handed over
    // directly.
    relatorio.setDataset(QStringLiteral("frxDBEmpresa"), report::Table::snapshot(*report::fromDataset(empresa)));
}

void TfrmRecibo::Visualizar()
{
    if (codigoAtual() <= 0)
        return;
    const Desabilitado enquanto(btnImprimirHabilitado);
    // The report prints the receipt the list stands on: the list shows only it meanwhile.
    const int codigo = codigoAtual();
    qryRecibo.setFilter([codigo](db::Dataset &d) { return d.fieldByName(QStringLiteral("CODIGO")).asInteger() == codigo; });
    // Declared before the report, so it is destroyed after it: the filter is lifted only once the
    // report is gone, also when the preview throws. The list then returns to the receipt it stood
    // on.
    struct Volta {
        db::Query &q;
        int codigo;
        ~Volta()
        {
            q.clearFilter();
            q.locate(QStringLiteral("CODIGO"), codigo);
        }
    } volta{qryRecibo, codigo};
    qryRecibo.first();
    std::unique_ptr<report::Report> relatorio = report::createReport();
    preparaRelatorio(*relatorio);
    relatorio->showPreview();
}

// Reads the list's current row, so it needs an open list with a receipt in it; Bobina checks this
// first. The tags inside the text are commands for the receipt printer. The company name is cut to
// 44 characters, the number is padded to four digits (7 prints as 0007), and the date is the day
// of printing, not the receipt's own.
QStringList TfrmRecibo::linhasBobina()
{
    const QVariantMap e = core::linha(m_dados.Conexao, QStringLiteral("select * from EMPRESA where CODIGO = :E"), {{"E", m_dados.idEmpresa}});
    const auto em = [&e](const char *c) { return e.value(QString::fromLatin1(c)).toString(); };
    const auto r = [this](const char *c) { return campo(qryRecibo, c).asString(); };
    return QStringList{QStringLiteral("<N>") + em("FANTASIA").left(44) + QStringLiteral("</n>")} + enderecoBobina(e) + QStringList{
            QStringLiteral("</linha_simples>"),
            QStringLiteral("<N><ce>*** RECIBO No. ") + base::formatFloat(QStringLiteral("0000"), double(codigoAtual())) +
                QStringLiteral(" ***</CE></n>"),
            QString(),
            QStringLiteral("<N><ad>VALOR R$") + base::formatFloat(QStringLiteral(",0.00"), campo(qryRecibo, "VALOR").asCurrency()) +
                QStringLiteral(" ***</AD></n>"),
            QString(),
            QStringLiteral("Recebi de ") + r("NOMINAL"),
            QStringLiteral("A quantia de ") + r("EXTENSO"),
            QStringLiteral("Referente a ") + r("REFERENTE1") + r("REFERENTE2"),
            QString(),
            em("CIDADE") + u'-' + em("UF") + u',' + base::formatDateTime(QStringLiteral("dd/mm/yyyy"), base::Clock::today()),
            QString(),
            QStringLiteral("Assinatura:"),
            QString(),
            QStringLiteral("<ce><<Obrigado Pela Preferencia>></CE>"),
            QStringLiteral("</corte>")};
}

void TfrmRecibo::Bobina()
{
    if (codigoAtual() <= 0)
        return;
    // A printer set in impressao takes precedence over the shared DMImpressao. A false result is
    // the only failure reported here.
    if (!sale::imprimeComanda(impressao ? impressao : core::DMImpressao, QString(), QStringLiteral("Recibo.txt"), linhasBobina()))
        ui::dialogs().error(QStringLiteral("Erro ao imprimir!"));
}

} // namespace orders
