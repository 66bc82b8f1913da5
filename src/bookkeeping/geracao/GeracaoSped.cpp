// The part both SPED generation dialogs share: period and file name, the run row and its
// question, the steps under the wait window, and the closing message with the error list.
#include "bookkeeping/geracao/GeracaoSped.h"

#include "bookkeeping/SqlSped.h"
#include "bookkeeping/geracao/CamposSped.h"

#include "core/Numeracao.h"

#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/base/Paths.h"
#include "platform/base/Text.h"
#include "platform/db/Query.h"
#include "platform/dialogs/Dialogs.h"

namespace bookkeeping {

// Accents are removed first, so that an accented letter ends as its plain letter; what is still
// outside printable ASCII (0x20 to 0x7E) then becomes one space per UTF-16 unit, a tab included.
// CR and LF stay, so line structure survives the conversion.
QString semAcentos(const QString &texto)
{
    QString saida = base::removeAccents(texto);
    for (QChar &ch : saida)
        if ((ch.unicode() < 0x20 || ch.unicode() > 0x7E) && ch != u'\n' && ch != u'\r')
            ch = u' ';
    return saida;
}

GeracaoSped::GeracaoSped(db::Connection &conexao, core::Sessao &sessao, TDadosSped &sped, const QString &sufixo,
                         const QString &titulo, const QString &sucesso)
    : m_conexao(conexao), m_sessao(sessao), m_sped(sped), m_sufixo(sufixo), m_titulo(titulo), m_sucesso(sucesso)
{
}

QString GeracaoSped::pastaSped() { return base::pathJoin(base::programFolder(), QStringLiteral("Sped")); }

// Built on each call from the current edArq, so it follows the last NomeCaminho.
QString GeracaoSped::caminhoArquivo() const { return base::pathJoin(pastaSped(), edArq); }

// Runs the statement and returns its first row, keyed by column name in capitals: callers must
// look up "CNPJ", not "cnpj". No row gives an empty map, and a lookup in it then reads as 0 or an
// empty string; callers that need the row have to test for that themselves.
QVariantMap GeracaoSped::primeiraLinha(const QString &sql, const QVariantMap &parametros) const
{
    db::Query q(m_conexao);
    q.setReadOnly(true);
    sql::abre(q, sql, parametros);
    QVariantMap linha;
    if (!q.isEmpty())
        for (int i = 0; i < q.fieldCount(); ++i)
            linha.insert(q.field(i).fieldName().toUpper(), q.field(i).value());
    return linha;
}

// The period starts as the current month. The file name comes last because it is made from
// cbEmpresa and dtIni, both set here.
void GeracaoSped::FormCreate()
{
    const QDate hoje = base::Clock::today();
    dtIni = QDate(hoje.year(), hoje.month(), 1);
    // The last day is found as the day before the next month's first, which handles every month
    // length: 01/02/2024 goes to 01/03/2024 and back to 29/02/2024.
    dtFim = dtIni.addMonths(1).addDays(-1);
    db::Query q(m_conexao);
    q.setReadOnly(true);
    // The columns are read by position, so each statement must select the code first and the shown
    // name second. Both lists reuse one query, which sql::abre closes before giving it the next
    // statement.
    const auto lista = [&](const QString &sql, QList<ItemLista> &itens) {
        sql::abre(q, sql, {});
        itens.clear();
        for (q.first(); !q.eof(); q.next())
            itens.append({q.field(0).asInteger(), q.field(1).asString()});
    };
    lista(QStringLiteral("select codigo, fantasia from empresa order by razao"), empresas);
    lista(QStringLiteral("select codigo, nome from contador order by nome"), contadores);
    cbEmpresa = m_sessao.idEmpresa;
    cbContador = 1;
    NomeCaminho();
}

// Moves the end to the last day of the start's month. The start keeps the day typed until
// normalizaPeriodo sets it to the first.
void GeracaoSped::dtIniExit()
{
    dtFim = QDate(dtIni.year(), dtIni.month(), 1).addMonths(1).addDays(-1);
    NomeCaminho();
}

// The mirror of dtIniExit: an end of 10/03 puts the start on 01/03 and stays at 10/03 itself until
// normalizaPeriodo, which derives it again from the start as 31/03.
void GeracaoSped::dtFimExit()
{
    dtIni = QDate(dtFim.year(), dtFim.month(), 1);
    NomeCaminho();
}

// The name is the company's CNPJ without mask, the writer's suffix, then month and year with no
// zero in front: March 2024 ends in "32024.txt", November in "112024.txt". It has to be called
// again whenever dtIni or cbEmpresa changes.
void GeracaoSped::NomeCaminho()
{
    const QVariantMap linha = primeiraLinha(QStringLiteral("select cnpj from empresa where codigo = :codigo"),
                                            {{QStringLiteral("codigo"), cbEmpresa}});
    edArq = sql::semMascara(linha.value(QStringLiteral("CNPJ")).toString()) + m_sufixo
            + QString::number(dtIni.month()) + QString::number(dtIni.year()) + QStringLiteral(".txt");
}

// Forces whole months whatever was typed, with dtIni deciding which month. AbreConsultasSped finds
// the run by exact dates, so a period left at other days would miss the existing row.
void GeracaoSped::normalizaPeriodo()
{
    if (!dtIni.isValid())
        throw base::Error(QStringLiteral("Informe a data inicial do período."));
    dtIni = QDate(dtIni.year(), dtIni.month(), 1);
    dtFim = dtIni.addMonths(1).addDays(-1);
    NomeCaminho();
}

void GeracaoSped::cxGerarClick()
{
    if (!cxGerarEnabled)
        return;
    // The flag turns away a second click while a generation runs. Every way out below sets it back
    // before a dialog is shown.
    cxGerarEnabled = false;
    memoError.clear();
    etapas.clear();
    bool gerou = false;
    try {
        // The order matters: the controls are checked and the period is made whole before GeraSped
        // uses either.
        confereControles();
        normalizaPeriodo();
        gerou = GeraSped();
    } catch (const base::Error &e) {
        cxGerarEnabled = true;
        ui::dialogs().error(e.message());
        return;
    } catch (const std::exception &e) {
        cxGerarEnabled = true;
        ui::dialogs().error(QString::fromLocal8Bit(e.what()));
        return;
    }
    cxGerarEnabled = true;
    // A generation that returns false ends without any message, neither success nor error list.
    if (!gerou)
        return;
    // Joined and trimmed, a list holding only blank lines counts as no error.
    if (memoError.join(QString()).trimmed().isEmpty())
        ui::dialogs().information(m_sucesso, m_titulo);
    else if (ui::dialogs().question(QStringLiteral("Sped está com erro!\rDeseja visualizar erro?"), m_titulo))
        ui::dialogs().information(memoError.join(u'\n'), m_titulo);
}

// The step's text is recorded before the work starts, so etapas also names a step that fails. When
// Carregar is set, the work is handed to it and not called here.
void GeracaoSped::etapa(const QString &texto, const std::function<void()> &trabalho)
{
    etapas << texto;
    if (Carregar)
        Carregar(texto, trabalho);
    else
        trabalho();
}

void GeracaoSped::progresso(int feitos, int total)
{
    if (aoProgresso)
        aoProgresso(feitos, total);
}

// Loads what the generation reads about the run, the company, its configuration and the
// accountant. Only a missing company raises; m_config and m_contador may stay empty. Call it after
// normalizaPeriodo.
void GeracaoSped::AbreConsultasSped()
{
    const QVariantMap execucao = primeiraLinha(
        QStringLiteral("select codigo from sped where fk_empresa = :empresa and data_ini = :ini and data_fim = :fim"),
        {{QStringLiteral("empresa"), cbEmpresa}, {QStringLiteral("ini"), dtIni}, {QStringLiteral("fim"), dtFim}});
    // With no row for this company and period the value converts to 0, which confirmaNovaGeracao
    // and gravaExecucao take as "no run yet".
    m_execucao = execucao.value(QStringLiteral("CODIGO")).toInt();
    m_empresa = primeiraLinha(QStringLiteral("select * from empresa where codigo = :codigo"),
                              {{QStringLiteral("codigo"), cbEmpresa}});
    if (m_empresa.isEmpty())
        throw base::Error(QStringLiteral("Empresa %1 não cadastrada.").arg(cbEmpresa));
    m_config = primeiraLinha(QStringLiteral("select * from sped_config where fk_empresa = :empresa"),
                             {{QStringLiteral("empresa"), cbEmpresa}});
    m_contador = primeiraLinha(QStringLiteral("select * from contador where codigo = :codigo"),
                               {{QStringLiteral("codigo"), cbContador}});
}

bool GeracaoSped::confirmaNovaGeracao(const QString &pergunta)
{
    // 5.26: asked before anything is emptied, so No leaves the last generation's rows whole.
    return m_execucao == 0 || ui::dialogs().question(pergunta, m_titulo);
}

// Updates the run found by AbreConsultasSped, or inserts one when m_execucao is 0. The update
// leaves company, period and user as first stored.
void GeracaoSped::gravaExecucao(bool gravaRecibo, const QString &recibo)
{
    const bool substituto = CbTipo == u"SUBSTITUTO";
    QVariantMap campos{{QStringLiteral("contador"), cbContador},
                       {QStringLiteral("hoje"), base::Clock::today()},
                       {QStringLiteral("remessa"), substituto ? QStringLiteral("S") : QStringLiteral("O")},
                       // 5.27: one coding on insert and update, "T" for a ticked box.
                       {QStringLiteral("semmovimento"), ckSemMovimento ? QStringLiteral("T") : QStringLiteral("F")}};
    // The receipt enters both the statement and its parameters only for a substitute file whose
    // caller asks for it, so the two always match; otherwise an update keeps the receipt already
    // stored.
    const bool comRecibo = gravaRecibo && substituto;
    if (comRecibo)
        campos.insert(QStringLiteral("recibo"), recibo.trimmed().left(41));
    if (m_execucao > 0) {
        campos.insert(QStringLiteral("codigo"), m_execucao);
        m_conexao.execSQL(QStringLiteral("update sped set fk_contador = :contador, dtemissao = :hoje, remessa = :remessa,"
                                         " semmovimento = :semmovimento%1 where codigo = :codigo")
                              .arg(comRecibo ? QStringLiteral(", recibo = :recibo") : QString()),
                          campos);
    } else {
        campos.insert(QStringLiteral("empresa"), cbEmpresa);
        campos.insert(QStringLiteral("ini"), dtIni);
        campos.insert(QStringLiteral("fim"), dtFim);
        campos.insert(QStringLiteral("usuario"), m_sessao.idUsuario);
        core::Numeracao numeracao(m_conexao);
        // The new code reaches the insert through the callback, which puts it among the parameters
        // just before executing.
        m_execucao = numeracao.InsereNumerado(
            QStringLiteral("SPED"), QStringLiteral("CODIGO"),
            [&](int codigo) {
                campos.insert(QStringLiteral("codigo"), codigo);
                m_conexao.execSQL(
                    QStringLiteral("insert into sped (codigo, data_ini, data_fim, fk_empresa, fk_contador, fk_usuario,"
                                   " remessa, semmovimento, dtemissao%1) values (:codigo, :ini, :fim, :empresa,"
                                   " :contador, :usuario, :remessa, :semmovimento, :hoje%2)")
                        .arg(comRecibo ? QStringLiteral(", recibo") : QString(),
                             comRecibo ? QStringLiteral(", :recibo") : QString()),
                    campos);
            },
            QStringLiteral("N"), {}, {});
    }
    // The imports' object gets the run's code here, and percorreDocumentos and unidadesDaExecucao
    // filter by it, so this method must run before them.
    m_sped.CodSped = m_execucao;
}

// Participants, units and products go ahead of the documents, whose staged rows refer to them by
// FK_PARTICIPANTES, FK_UNIDADE and FK_PRODUTO.
void GeracaoSped::importaDocumentos(const QString &tela)
{
    const int e = cbEmpresa;
    const std::function<void()> chamadas[] = {
        [&] { m_sped.ImportaParticipante(dtIni, dtFim, e); },
        [&] { m_sped.ImportaUNidade(dtIni, dtFim, e); },
        [&] { m_sped.ImportaProduto(dtIni, dtFim, e, tela); },
        [&] { m_sped.ImportaEntradaCompra(dtIni, dtFim, e); },
        [&] { m_sped.ImportaEntradaNFe(dtIni, dtFim, e); },
        [&] { m_sped.ImportaSaidaNCFe(dtIni, dtFim, e); },
        [&] { m_sped.ImportaSaidaNFe(dtIni, dtFim, e); },
    };
    for (const auto &chamada : chamadas) {
        chamada();
        progresso(0, 0); // the window repaints between the imports
    }
}

// Walks the run's documents, inbound first, in passes. With 5 rows and passes of 2, lePassada is
// called before rows 1, 3 and 5, and passada after rows 2 and 4: the caller must finish the last,
// incomplete pass itself. Without a pass size there is one lePassada for all rows and no passada.
void GeracaoSped::percorreDocumentos(const std::function<void(db::Query &)> &documento,
                                     const std::function<void()> &passada,
                                     const std::function<void(const QList<QVariant> &, const QList<QVariant> &)> &lePassada)
{
    db::Query q(m_conexao);
    q.setReadOnly(true);
    sql::abre(q, QStringLiteral("select %1 from sped_c100 where fk_sped = :sped order by ind_oper, num_doc, codigo")
                     .arg(campos::kColunasDocumento),
              {{QStringLiteral("sped"), m_sped.CodSped}});
    const int total = q.recordCount();
    // This is 0 only when there are no rows, and then the loop with its remainder never runs.
    const int passo = documentosPorPassada > 0 ? documentosPorPassada : total;
    db::Field &codigo = q.fieldByName(QStringLiteral("CODIGO"));
    db::Field &codMod = q.fieldByName(QStringLiteral("COD_MOD"));
    db::Field &indOper = q.fieldByName(QStringLiteral("IND_OPER"));
    // Passes count every row, but only models 55 and 65 give keys, so a pass may bring fewer keys
    // than its size, or none.
    const auto doBlocoC = [&] { return codMod.asString() == u"55" || codMod.asString() == u"65"; };
    int feitos = 0;
    for (q.first(); !q.eof(); q.next()) {
        if (feitos % passo == 0) {
            // chavesDasLinhas moves the cursor and returns it to row feitos + 1, the current one,
            // so the loop goes on undisturbed. Rows past the end are ignored in a short last pass.
            const QList<QVariant> entradas = sql::chavesDasLinhas(q, codigo, feitos + 1, passo, [&] {
                return doBlocoC() && indOper.asString() == u"0";
            });
            lePassada(sql::chavesDasLinhas(q, codigo, feitos + 1, passo, doBlocoC), entradas);
        }
        // Counted here, feitos includes the current document from this point on, which the test
        // for the end of a pass relies on.
        progresso(++feitos, total);
        const QString modelo = codMod.asString();
        const auto numero = [&] { return q.fieldByName(QStringLiteral("NUM_DOC")).asInteger(); };
        const auto emissao = [&] {
            return q.fieldByName(QStringLiteral("DT_DOC")).asDate().toString(QStringLiteral("dd/MM/yyyy"));
        };
        if (modelo == u"59")
            erro(QStringLiteral("C100: o CF-e %1 de %2 (modelo 59) não é escriturado no registro C100.")
                     .arg(numero()).arg(emissao()));
        // The validator refuses a regular NF-e or NFC-e without its key.
        if ((modelo == u"55" || modelo == u"65") && q.fieldByName(QStringLiteral("COD_SIT")).asString() == u"00"
            && q.fieldByName(QStringLiteral("CHV_NFE")).asString().trimmed().isEmpty())
            erro(QStringLiteral("C100: o documento %1 de %2 (modelo %3) não tem a chave de acesso, que o validador exige. "
                                "Informe a chave no documento e gere o arquivo novamente.")
                     .arg(numero()).arg(emissao(), modelo));
        if (modelo == u"55" || modelo == u"65")
            documento(q);
        if (documentosPorPassada > 0 && feitos % documentosPorPassada == 0)
            passada();
    }
}

// Unit codes by staged key, the same map unidades0190 returns, but without writing any 0190 line.
QHash<int, QString> GeracaoSped::unidadesDaExecucao()
{
    QHash<int, QString> unidades;
    db::Query q(m_conexao);
    q.setReadOnly(true);
    sql::abre(q, QStringLiteral("select codigo, unidade from sped_unidade where fk_sped = :sped"),
              {{QStringLiteral("sped"), m_sped.CodSped}});
    for (q.first(); !q.eof(); q.next())
        unidades.insert(q.field(0).asInteger(), q.field(1).asString());
    return unidades;
}

} // namespace bookkeeping
