// The SPED Fiscal generation: the steps under the wait window, the run row, the staging, and the
// hand-typed 1601 totals. The register filling is in SpedSfRegistros.cpp.
#include "bookkeeping/geracao/SpedSf.h"

#include "bookkeeping/BloqueioSped.h"
#include "bookkeeping/SqlSped.h"

#include "core/Numeracao.h"

#include "platform/base/Error.h"
#include "platform/db/Query.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/db/UnitOfWork.h"

#include <QDir>

namespace bookkeeping {

using namespace spedfiscal;

// Sets up the writer once for all generations and ties the 1601 grid's query to its hooks. The
// query is not opened here; Habilita1601 does that when the company's settings call for it.
TFrmSpedSf::TFrmSpedSf(db::Connection &conexao, core::Sessao &sessao, TDadosSped &sped)
    : GeracaoSped(conexao, sessao, sped, QStringLiteral("_SPF_"), QStringLiteral("Sped Fiscal"),
                  QStringLiteral("Sped Fiscal Gerado com sucesso")),
      qry1601(conexao)
{
    DAZuSPEDFiscal.SetDelimitador(QStringLiteral("|"));
    DAZuSPEDFiscal.SetReplaceDelimitador(false);
    DAZuSPEDFiscal.SetTrimString(true);
    DAZuSPEDFiscal.SetCurMascara(QStringLiteral("#0.00"));
    // 5.1: the file's decimal comma is the writer's own setting, never the process's.
    DAZuSPEDFiscal.SetDecimalSeparator(u',');
    DAZuSPEDFiscal.SetOnError([this](const QString &m) { erro(m); });

    // The grid's rows: new ones numbered with zero totals; a picked entry kept as "3<code>".
    qry1601.setSql(QStringLiteral("select * from sped_1601 where fk_sped is null"
                                  " or fk_sped in (select codigo from sped where fk_empresa = :empresa) order by codigo"));
    qry1601.setUpdateTable(QStringLiteral("SPED_1601"));
    qry1601.setKeyFields(QStringLiteral("CODIGO"));
    // The key is drawn when the row is created, not when it is posted. Setting the three totals to
    // zero spares a row that is only partly typed from holding nulls.
    qry1601.onNewRecord = [this](db::Dataset &ds) {
        core::Numeracao numeracao(m_conexao);
        ds.fieldByName(QStringLiteral("CODIGO")).setValue(numeracao.Numerador(QStringLiteral("SPED_1601"),
                                                                             QStringLiteral("CODIGO"),
                                                                             QStringLiteral("N"), {}, {}));
        for (const char *total : {"TOT_VS", "TOT_ISS", "TOT_OUTROS"})
            ds.fieldByName(QLatin1String(total)).setAsCurrency(base::Currency());
    };
    // Strips the name that DBGrid1Enter adds to its entries: "312 - NAME" is stored as "312". The
    // cut is at the first separator, so a name with its own dash does no harm, and a code typed
    // without one stays as it is.
    qry1601.beforePost = [](db::Dataset &ds) {
        db::Field &part = ds.fieldByName(QStringLiteral("COD_PART_IP"));
        const QString texto = part.asString();
        const qsizetype traco = texto.indexOf(QStringLiteral(" - "));
        if (traco >= 0)
            part.setValue(texto.left(traco));
    };
    qry1601.afterPost = [this](db::Dataset &) { db::commitOutsideGuard(m_conexao); };
    qry1601.afterDelete = [this](db::Dataset &) { db::commitOutsideGuard(m_conexao); };
}

TFrmSpedSf::~TFrmSpedSf() = default;

const QStringList &TFrmSpedSf::motivos()
{
    static const QStringList m{
        QStringLiteral("01 - No final no período"),
        QStringLiteral("02 - Na mudança de forma de tributação da mercadoria (ICMS)"),
        QStringLiteral("03 - Na solicitação da baixa cadastral, paralisação temporária e outras situações"),
        QStringLiteral("04 - Na alteração de regime de pagamento – condição do contribuinte"),
        QStringLiteral("05 - Por determinação dos fiscos"),
    };
    return m;
}

// Years map to layouts by arithmetic, so the enum must stay consecutive, one value per year
// outside 2012. The warning is optional: a null pointer skips it and the layout returned is the
// same.
TDAZuVersaoLeiauteSPEDFiscal TFrmSpedSf::versaoLeiaute(const QDate &inicio, QString *aviso)
{
    if (inicio < QDate(2008, 1, 1))
        return vlVersao100;
    // 2012 is the one year with two layouts, split at 1 July. It is taken out first because the
    // formulas on either side assume one layout per year.
    if (inicio.year() == 2012)
        return inicio < QDate(2012, 7, 1) ? vlVersao104 : vlVersao105;
    // 2008 gives 0 and 2011 gives 3, which counts on the enum starting at zero with the 2008
    // layout.
    if (inicio.year() < 2012)
        return static_cast<TDAZuVersaoLeiauteSPEDFiscal>(inicio.year() - 2008);
    // 2013 gives vlVersao106 itself and 2025 gives the value twelve places later, the last one
    // known. Supporting another year means extending both this limit and the enum.
    if (inicio.year() <= 2025)
        return static_cast<TDAZuVersaoLeiauteSPEDFiscal>(vlVersao106 + inicio.year() - 2013);
    // 5.28: the writer knows no later layout; the latest one is used and the user is told.
    if (aviso)
        *aviso = QStringLiteral("0000: o período de %1 é posterior ao último leiaute conhecido; o arquivo foi gerado"
                                " no leiaute 019. Confira a versão exigida no período antes de entregar.")
                     .arg(inicio.toString(QStringLiteral("MM/yyyy")));
    return vlVersao118;
}

void TFrmSpedSf::FormShow()
{
    QDir().mkpath(pastaSped());
    Habilita1601();
}

// Ticking the box presets the inventory date to the end of the period; unticking leaves the date
// as it was.
void TFrmSpedSf::ckInventarioClick(bool marcado)
{
    ckInventario = marcado;
    if (marcado)
        dtInventario = dtFim;
}

// Asks the database on each call instead of using the settings read by AbreConsultasSped, so it
// also works before a generation. A company without a settings row counts as not using 1601.
bool TFrmSpedSf::Usa1601()
{
    db::Query q(m_conexao);
    q.setReadOnly(true);
    sql::abre(q, QStringLiteral("select ind_cart from sped_config where fk_empresa = :empresa"),
              {{QStringLiteral("empresa"), cbEmpresa}});
    return !q.isEmpty() && q.field(0).asString() == u"S";
}

void TFrmSpedSf::Habilita1601()
{
    // 5.13: the settings of the dialog's company, not of whichever row comes first.
    db::Query q(m_conexao);
    q.setReadOnly(true);
    sql::abre(q, QStringLiteral("select ind_cart, config_1601 from sped_config where fk_empresa = :empresa"),
              {{QStringLiteral("empresa"), cbEmpresa}});
    // The grid needs both IND_CART "S" and CONFIG_1601 "M", while Usa1601 looks only at the first.
    // Register 1601 can therefore be generated with the grid disabled.
    grid1601Enabled = !q.isEmpty() && q.field(0).asString() == u"S" && q.field(1).asString() == u"M";
    if (grid1601Enabled) {
        // Closed before the parameter is changed, so that reopening runs the select for the
        // current company. Rows not yet tied to a run have a null fk_sped and appear whatever the
        // company.
        qry1601.close();
        qry1601.paramByName(QStringLiteral("empresa")).setValue(cbEmpresa);
        qry1601.open();
    }
}

// Builds the pick list, putting "3" before the person's code: code 12 becomes "312 - NAME". If
// reading fails, the error is shown and the entries gathered so far are returned.
QStringList TFrmSpedSf::DBGrid1Enter()
{
    QStringList lista;
    try {
        db::Query q(m_conexao);
        q.setReadOnly(true);
        sql::abre(q, QStringLiteral("SELECT CODIGO, RAZAO FROM PESSOA WHERE ADM = 'S' ORDER BY CODIGO"), {});
        for (q.first(); !q.eof(); q.next())
            lista << QStringLiteral("3%1 - %2").arg(q.field(0).asInteger()).arg(q.field(1).asString());
    } catch (const base::Error &e) {
        ui::dialogs().error(QStringLiteral("Erro ao carregar dados: ") + e.message());
    }
    return lista;
}

void TFrmSpedSf::cxApagarDadosClick()
{
    if (!ui::dialogs().question(QStringLiteral("Tem certeza de que deseja apagar todos os dados?")))
        return;
    try {
        // The table has no company column: "Limpar Dados" empties it, as the button says.
        db::Transaction t(m_conexao);
        m_conexao.execSQL(QStringLiteral("DELETE FROM SPED_1601"));
        t.commit();
        // The refresh follows the commit, and only when the grid is enabled, since otherwise
        // Habilita1601 may never have opened the query.
        if (grid1601Enabled)
            qry1601.refresh();
    } catch (const base::Error &e) {
        ui::dialogs().error(QStringLiteral("Erro ao apagar os dados: ") + e.message());
    }
}

// Called before each generation and again when one fails. The two totals are reset together with
// the registers, so no amount of an earlier run carries over into the next.
void TFrmSpedSf::limpaEscritor()
{
    // 5.25: registers left by a generation that stopped half-way must not reach the next file.
    DAZuSPEDFiscal.CancelaGeracao();
    m_debitos = m_creditos = base::Currency();
}

// Posts any pending grid row, reads the data and asks the question, then stores, stages, fills and
// saves inside one Executa call. The pending row is posted through the same hooks as in the grid,
// so its picked entry is cut to the code before Importa1601 or Gera1601 runs.
bool TFrmSpedSf::GeraSped()
{
    // A row still being typed in the grid belongs to this generation.
    if (qry1601.state() == db::DatasetState::Edit || qry1601.state() == db::DatasetState::Insert)
        qry1601.post();
    BloqueioSped bloqueio(m_conexao, m_sessao.nometerminal, m_sessao.idUsuario, cbEmpresa);
    limpaEscritor();
    try {
        etapa(QStringLiteral("Consultando dados..."), [this] {
            AbreConsultasSped();
            DAZuSPEDFiscal.SetPath(pastaSped());
            DAZuSPEDFiscal.SetArquivo(edArq);
            DAZuSPEDFiscal.SetDT_INI(dtIni);
            DAZuSPEDFiscal.SetDT_FIN(dtFim);
        });
        // Answering No leaves before the run row and the staging are touched; the writer has been
        // given only its path, name and period.
        if (!confirmaNovaGeracao(QStringLiteral("O SPED Fiscal deste mês já foi gerado!\r"
                                                "Deseja gerar o SPED Fiscal novamante?")))
            return false;
        QDir().mkpath(pastaSped());
        m_sped.Executa([this] {
            // The run row first: emptying the staging keeps the hand-typed 1601 rows of the
            // run's company, which it finds through the row. One transaction holds both.
            etapa(QStringLiteral("Inserindo Sped..."), [this] { gravaExecucao(false, {}); });
            etapa(QStringLiteral("Renovando registros..."), [this] { m_sped.ApagaRegistro(); });
            if (!ckSemMovimento)
                etapa(QStringLiteral("Gerando dados..."), [this] { ImportaDadosSped(); });
            etapa(QStringLiteral("Gerando Sped..."), [this] {
                GeraBloco0();
                GeraBlocoC();
                GeraBlocoE();
                GeraBlocoB1();
                if (Usa1601())
                    Gera1601();
            });
            // Called whatever ckInventario and ckSemMovimento say. Those two decide only whether
            // ImportaDadosSped staged an inventory beforehand.
            etapa(QStringLiteral("Gerando inventário..."), [this] { GeraBlocoH(); });
            DAZuSPEDFiscal.SaveFileTXT();
        });
    } catch (...) {
        limpaEscritor();
        throw;
    }
    // The generation works on SPED_1601 too, so an open grid is read again once Executa has
    // finished, to show the rows as they now stand.
    if (grid1601Enabled)
        qry1601.refresh();
    return true;
}

// Stages the period in sequence: the documents, then REGC190 over the same dates, then the
// optional inventory and 1601 data. Reporting 0 of 0 between the parts keeps the count of one from
// standing while the next runs.
void TFrmSpedSf::ImportaDadosSped()
{
    importaDocumentos(QStringLiteral("F"));
    m_sped.REGC190(dtIni, dtFim, cbEmpresa);
    progresso(0, 0);
    if (ckInventario)
        m_sped.ImportaInventario(dtInventario, cbEmpresa);
    progresso(0, 0);
    // Whether to import is asked afresh from the database, while the mode passed on comes from the
    // settings row loaded by AbreConsultasSped, which must therefore have run first.
    if (Usa1601())
        m_sped.Importa1601(dtIni, dtFim, config("CONFIG_1601"));
    progresso(0, 0);
}

} // namespace bookkeeping
