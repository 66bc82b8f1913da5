// The birthday window: day and month compared together, so that 10/03-20/04 holds 25/03 and a
// window from December to January holds both ends of the year.
#include "registry/Aniversariante.h"

#include "core/Dados.h"

#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/report/DbSource.h"
#include "platform/report/Report.h"

namespace registry {

namespace {

// Lists the persons whose day and month of birth fall in a window, and prints that list. The ends
// of the window and the stored birth date are reduced to the same number, month times 100 plus
// day, so the year drops out of the comparison. Filtering opens QryCons and printing hands that
// same open query to the report, so the filter has to run first. Unreadable dates and an empty
// result are raised to the caller as base::Error.
const QString kBase = QStringLiteral(
    "select CODIGO, RAZAO, FANTASIA, CELULAR1, CELULAR2, ENDERECO, MUNICIPIO, DT_NASC from PESSOA "
    "where DT_NASC is not null and ");
// Must stay the same formula as ordinal(), whose results are bound to :INICIO and :FIM.
const QString kOrdinal = QStringLiteral("(extract(month from DT_NASC) * 100 + extract(day from DT_NASC))");

// Day and month of a "dd/mm/yyyy" field: the first two characters and characters 4 and 5.
std::pair<int, int> diaMes(const QString &campo)
{
    // Blanks beside a digit are accepted (" 5" reads as 5); an empty or non-numeric part raises
    // the error.
    const auto inteiro = [&campo](int inicio) {
        const QString parte = campo.mid(inicio, 2);
        bool ok = false;
        const int n = parte.trimmed().toInt(&ok);
        if (!ok)
            throw base::Error(QStringLiteral("'%1' não é um valor inteiro válido.").arg(parte));
        return n;
    };
    const int dia = inteiro(0);
    const int mes = inteiro(3);
    // The day is held against 31 in any month: 31/02 passes as the bound 231, which sorts between
    // the end of February and 1 March (301).
    if (dia < 1 || dia > 31 || mes < 1 || mes > 12)
        throw base::Error(QStringLiteral("'%1' não é uma data válida.").arg(campo));
    return {dia, mes};
}

} // namespace

TFrmAniversariante::TFrmAniversariante(core::TDados &dados) : QryCons(dados.Conexao), m_dados(dados), m_empresa(dados.Conexao)
{
    QryCons.setReadOnly(true);
    m_empresa.setSql(QStringLiteral("select * from EMPRESA where CODIGO=:id"));
    m_empresa.setReadOnly(true);
}

int TFrmAniversariante::ordinal(int mes, int dia)
{
    return mes * 100 + dia;
}

void TFrmAniversariante::btnFiltrarClick()
{
    // Closed before the dates are read, so that after a date error no old list remains for
    // btnImpClick to print.
    QryCons.close();
    // The default window is written into the two fields and parsed like typed text. In March it
    // starts in September, so inicio is above fim and the New Year form applies.
    if (!informarPeriodo) {
        const QDate hoje = base::Clock::today();
        dataInicial = hoje.addDays(-180).toString(QStringLiteral("dd/MM/yyyy"));
        dataFinal = hoje.toString(QStringLiteral("dd/MM/yyyy"));
    }
    const auto [dia1, mes1] = diaMes(dataInicial);
    const auto [dia2, mes2] = diaMes(dataFinal);
    const int inicio = ordinal(mes1, dia1);
    const int fim = ordinal(mes2, dia2);
    // A start later in the year than the end is a window over New Year.
    const QString janela = inicio <= fim ? kOrdinal + QStringLiteral(" between :INICIO and :FIM")
                                         : QStringLiteral("(") + kOrdinal + QStringLiteral(" >= :INICIO or ") + kOrdinal + QStringLiteral(" <= :FIM)");
    static const QString kOrdens[] = {QStringLiteral(" ORDER BY RAZAO"), QStringLiteral(" ORDER BY CODIGO"), QStringLiteral(" ORDER BY DT_NASC")};
    // ordem indexes kOrdens, which follows the enum Ordem; a value outside it sorts by name.
    QryCons.setSql(kBase + janela + kOrdens[ordem >= 0 && ordem <= 2 ? ordem : 0]);
    QryCons.paramByName(QStringLiteral("INICIO")).setAsInteger(inicio);
    QryCons.paramByName(QStringLiteral("FIM")).setAsInteger(fim);
    QryCons.open();
    if (QryCons.isEmpty())
        throw base::Error(QStringLiteral("Nenhum aniversariante neste período !"));
}

void TFrmAniversariante::preparaRelatorio(report::Report &relatorio)
{
    relatorio.loadFromFile(QStringLiteral("RelAniversariante.fr3"));
    relatorio.setDataset(QStringLiteral("frxDbAniversariante"), report::fromDataset(QryCons));
    m_empresa.close();
    m_empresa.paramByName(QStringLiteral("id")).setAsInteger(m_dados.idEmpresa);
    m_empresa.open();
    relatorio.setDataset(QStringLiteral("frxDbEmpresa"), report::fromDataset(m_empresa));
}

void TFrmAniversariante::btnImpClick()
{
    if (!report::templateExists(QStringLiteral("RelAniversariante.fr3")))
        throw base::Error(QStringLiteral("Arquivo Relatório não encontrado!"));
    if (!QryCons.active() || QryCons.isEmpty())
        return;
    std::unique_ptr<report::Report> relatorio = report::createReport();
    preparaRelatorio(*relatorio);
    relatorio->showPreview();
}

} // namespace registry
