// The recipient manifestation of supplier NF-e.
#include "purchase/Manifesto.h"

#include "purchase/Consulta.h"

#include "core/CamposDataset.h"
#include "core/Dados.h"
#include "core/Insercao.h"

#include "documents/model/RetDistDFeInt.h"
#include "documents/nfe/DistribuicaoDFe.h"
#include "documents/nfe/EventoNFe.h"
#include "documents/nfe/NotasFiscais.h"
#include "documents/nfe/WebServicesNFe.h"
#include "fiscal/DmNFe.h"

#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/base/Format.h"
#include "platform/base/Paths.h"
#include "platform/db/SqlTemplate.h"
#include "platform/db/UnitOfWork.h"
#include "platform/dialogs/Dialogs.h"

#include <QDir>
#include <QSaveFile>

namespace purchase {

using base::Currency;
using core::campo;

namespace {

// Lists supplier NF-e known to the company and lets the user confirm or disown them and fetch
// their full XML. Queries to the distribution service, by sequence number or by key, add summaries
// as pending rows in NFE_MANIFESTO. Answering a row sends an event and then moves its status from
// P to M or D; a row whose key is already in COMPRA can become C. Localiza rebuilds the list from
// the current tab, column, dates and search text, and the actions call it again after changing
// rows. The screen state lives in plain fields, and the fiscal component is shared, so it is
// configured and its notes cleared before use.
const QStringList kTitulos = {QStringLiteral("Data Entrada"), QStringLiteral("Data Emissão"), QStringLiteral("Número"), QStringLiteral("Chave"),
                              QStringLiteral("CNPJ"),         QStringLiteral("Nome"),         QStringLiteral("NSU"),    QStringLiteral("Total")};
// Parallel to kTitulos: the index of a clicked title picks the column for filter and order. Adding
// or moving one means changing both lists and the index tests in TitleClick and Localiza.
const char *const kColunas[] = {"ma.dt_entrada", "ma.dt_emissao", "ma.numero", "ma.chave", "ma.cnpj", "ma.nome", "ma.nsu", "ma.valor"};
// Indexed by the tab number, in the order of the first four names in Abas(); the fifth tab,
// "Todas", has no status here and so no filter.
const char *const kSituacoes[] = {"P", "M", "D", "C"};

// Drops punctuation, so "34.128.745/0001-52" becomes "34128745000152".
QString soDigitos(const QString &t)
{
    QString r;
    for (QChar c : t)
        if (c.isDigit())
            r += c;
    return r;
}

// Sequence numbers are compared as integers, so leading zeros do not matter: "000000000000120" is
// 120. Empty or non-numeric text gives 0, which the batch query treats as a reason to stop.
qint64 nsu(const QString &t) { return t.trimmed().toLongLong(); }

} // namespace

TFrmManifesto::TFrmManifesto(core::TDados &dados, fiscal::TdmNFe &nfe) : qryLista(dados.Conexao), m_dados(dados), m_nfe(nfe)
{
    qryLista.setReadOnly(true);
    titulos = kTitulos;
}

QStringList TFrmManifesto::Abas()
{
    return {QStringLiteral("Pendentes"), QStringLiteral("Aceitas"), QStringLiteral("Desconhecidas"), QStringLiteral("Gerou Compras"), QStringLiteral("Todas")};
}

void TFrmManifesto::FormCreate()
{
    const QDate hoje = base::Clock::today();
    // The default period runs from the first day of the current month to today.
    dtInicio = QDate(hoje.year(), hoje.month(), 1);
    dtFim = hoje;
    m_dados.Habilitacoes(m_dados.aMenu, QStringLiteral("FrmManifesto"));
    db::Query &r = m_dados.qryPermissoesBotao;
    // Without an open result or a row the buttons stay hidden. The comma expression moves to the
    // first row before EDITAR is read.
    botoesVisiveis = r.active() && !r.isEmpty() && (r.first(), campo(r, "EDITAR").asString() == QLatin1String("S"));
}

void TFrmManifesto::FormShow()
{
    // No column is selected at this point, so TitleClick(0) sees a change of column and the list
    // opens by entry date, newest first.
    idx = -1;
    vOrdem = QStringLiteral(" ASC");
    TitleClick(0);
}

void TFrmManifesto::TitleClick(int i)
{
    if (i < 0 || i > 7)
        return;
    // A newly chosen column starts descending; clicking the same one again flips the direction.
    // Clicking "Número" twice gives DESC, then ASC.
    vOrdem = i != idx ? QStringLiteral(" DESC") : vOrdem == QLatin1String(" DESC") ? QStringLiteral(" ASC") : QStringLiteral(" DESC");
    idx = i;
    // The titles are restored first so that a single column carries the ">>" mark.
    titulos = kTitulos;
    lblLocalizar = QStringLiteral("Localizar <<") + titulos[i] + QStringLiteral(">>");
    titulos[i] = QStringLiteral(">>") + titulos[i];
    Localiza();
}

// Builds one query from fixed column names and bound values. The date columns use the period and
// ignore the search text; the other columns use the text and ignore the period.
void TFrmManifesto::Localiza()
{
    db::Clause where(QStringLiteral(" and ma.fk_empresa = :EMPRESA"), {{"EMPRESA", m_dados.idEmpresa}});
    const QString texto = edtLoc.trimmed();
    const bool parte = valorUnico(m_dados.Conexao, QStringLiteral("select PESQUISA_POR_PARTE from EMPRESA where CODIGO = :E"), {{"E", m_dados.idEmpresa}})
                           .toString() == QLatin1String("S");
    if (idx <= 1)
        where += db::Clause(QStringLiteral(" and ") + QString::fromLatin1(kColunas[qMax(0, idx)]) + QStringLiteral(" between :D1 and :D2"),
                            {{"D1", dtInicio}, {"D2", dtFim}});
    else if (!texto.isEmpty()) {
        const QString coluna = QString::fromLatin1(kColunas[idx]);
        // The value column searches for a minimum, not an exact amount: "150,00" is read as 150.00
        // and finds notes of that value or more. Text that is not a number adds a condition that
        // is false for all rows, so the list comes out empty instead of unfiltered.
        if (idx == 7) {
            Currency v;
            QString t = texto;
            where += Currency::tryParse(t.replace(u',', u'.'), v) ? db::Clause(QStringLiteral(" and ma.valor >= :LOC"), {{"LOC", QVariant::fromValue(v)}})
                                                                  : db::Clause(QStringLiteral(" and 1 = 0"));
        } else {
            // Searching inside the text applies just to the key and the name, and only if the
            // company's setting is "S": "SILVA" then becomes "%SILVA%". Otherwise the match is
            // from the start, "SILVA%".
            const bool contem = parte && (idx == 3 || idx == 5);
            where += db::Clause(QStringLiteral(" and ") + coluna + QStringLiteral(" like :LOC"),
                                {{"LOC", (contem ? QStringLiteral("%") : QString()) + texto + QStringLiteral("%")}});
        }
    }
    if (aba >= 0 && aba < 4)
        where += db::Clause(QStringLiteral(" and ma.situacao = :SITUACAO"), {{"SITUACAO", QString::fromLatin1(kSituacoes[aba])}});
    const QString ordem = QStringLiteral(" order by ") + QString::fromLatin1(kColunas[qBound(0, idx, 7)]) + vOrdem;
    // The fixed "codigo > 0" lets the added conditions begin with " and ". The window sum repeats
    // the total of the filtered rows on each row, so the label can read it from the current one
    // without a second query.
    db::applyTemplate(qryLista,
                      QStringLiteral("select ma.*, sum(ma.valor) over () TVALOR from nfe_manifesto ma where codigo > 0 /*where*/ /*ordem*/"),
                      {{QStringLiteral("where"), where}, {QStringLiteral("ordem"), db::Clause(ordem)}});
    qryLista.open();
    lblTotal = base::formatFloat(QStringLiteral(",0.00"), qryLista.isEmpty() ? Currency() : campo(qryLista, "TVALOR").asCurrency());
    AfterScroll();
}

// Must run whenever the current row changes, since the buttons follow its status: a pending row
// can be confirmed or disowned, a confirmed one can have its XML read.
void TFrmManifesto::AfterScroll()
{
    lblChave = chaveAtual();
    if (qryLista.isEmpty())
        return;
    const QString s = campo(qryLista, "SITUACAO").asString();
    if (s == QLatin1String("P")) {
        btnConfirmarHabilitado = btnDesconhecerHabilitado = true;
        btnLerXmlHabilitado = false;
    } else if (s == QLatin1String("M")) {
        btnConfirmarHabilitado = btnDesconhecerHabilitado = false;
        btnLerXmlHabilitado = true;
    }
}

// Empty when there is no current row; codigoAtual() answers 0 in the same case.
QString TFrmManifesto::chaveAtual()
{
    return qryLista.active() && !qryLista.isEmpty() ? campo(qryLista, "CHAVE").asString() : QString();
}

int TFrmManifesto::codigoAtual()
{
    return qryLista.active() && !qryLista.isEmpty() ? campo(qryLista, "CODIGO").asInteger() : 0;
}

QString TFrmManifesto::cnpjEmpresa()
{
    return soDigitos(valorUnico(m_dados.Conexao, QStringLiteral("select CNPJ from EMPRESA where CODIGO = :E"), {{"E", m_dados.idEmpresa}}).toString());
}

int TFrmManifesto::ufEmpresa()
{
    return valorUnico(m_dados.Conexao, QStringLiteral("select ID_UF from EMPRESA where CODIGO = :E"), {{"E", m_dados.idEmpresa}}).toInt();
}

docfiscal::TRetDistDFeInt &TFrmManifesto::resposta()
{
    return m_nfe.DAZuNFe.WebServices().DistribuicaoDFe().retDistDFeInt();
}

// Reads the last answer and returns how many rows it added. It opens no unit of work itself; both
// callers wrap it in one.
int TFrmManifesto::gravaResumos(bool soAutorizados)
{
    docfiscal::TRetDistDFeInt &r = resposta();
    int novos = 0;
    for (int i = 0; i < r.docZip.Count(); ++i) {
        const docfiscal::TdocZipCollectionItem &d = r.docZip[i];
        const docfiscal::TresDFe &res = d.resDFe;
        // Only summaries become rows: complete notes and events of the answer are passed over.
        if (d.schema != dfe::schresNFe || res.chDFe.trimmed().isEmpty() || (soAutorizados && res.cSitDFe != dfe::snAutorizado))
            continue;
        // A key already stored is skipped, so reading the same answer again adds nothing and does
        // not reset an answered row to pending.
        if (valorUnico(m_dados.Conexao, QStringLiteral("select count(*) from NFE_MANIFESTO where CHAVE = :C"), {{"C", res.chDFe}}).toInt() > 0)
            continue;
        // Series and number are cut from the access key: state, year and month, CNPJ and model
        // take 22 characters, then come 3 for the series and 9 for the number. The texts keep
        // their leading zeros, such as "001" and "000001234".
        QVariantMap l{{"CHAVE", res.chDFe},
                      {"SERIE", res.chDFe.mid(22, 3)},
                      {"NUMERO", res.chDFe.mid(25, 9)},
                      {"CNPJ", res.CNPJCPF.left(20)},
                      {"NOME", res.xNome.left(60)},
                      {"IE", res.IE.left(20)},
                      {"NSU", d.NSU.left(20)},
                      {"VALOR", QVariant::fromValue(res.vNF.round(2))},
                      {"SITUACAO", QStringLiteral("P")},
                      {"FK_EMPRESA", m_dados.idEmpresa},
                      {"FK_USUARIO", m_dados.idUsuario},
                      {"DT_ENTRADA", base::Clock::today()},
                      {"DT_EMISSAO", res.dhRecbto.date()}};
        m_dados.InsereNumerado(QStringLiteral("NFE_MANIFESTO"), QStringLiteral("CODIGO"), [&](int chave) {
            // Works on a copy, so the shared row never holds a code.
            QVariantMap c = l;
            c.insert(QStringLiteral("CODIGO"), chave);
            m_dados.Conexao.execSQL(core::instrucaoInsert(QStringLiteral("NFE_MANIFESTO"), c), c);
        });
        ++novos;
    }
    return novos;
}

// Fetches summaries in rounds, each starting from the last sequence number of the one before.
// Rounds already stored stay stored if a later one fails, and the next click resumes from the
// saved ULTIMONSU.
void TFrmManifesto::btnConsultaLoteClick()
{
    const QDateTime agora = base::Clock::now();
    if (proximaConsulta.isValid() && agora < proximaConsulta) {
        // A query inside the hour after "no document" would be refused as excessive use.
        ui::dialogs().information(QStringLiteral("Nenhum documento novo na última consulta. Nova consulta por NSU permitida a partir de %1.")
                                      .arg(proximaConsulta.toString(QStringLiteral("dd/MM/yyyy HH:mm"))));
        return;
    }
    m_nfe.ConfiguraNFe(QStringLiteral("NFe"));
    m_nfe.DAZuNFe.NotasFiscais().Clear();
    // Moves to the pending tab, where the new rows will appear when the list is reloaded.
    aba = 0;
    QString ultimo = QString::number(nsu(valorUnico(m_dados.Conexao, QStringLiteral("select ULTIMONSU from EMPRESA where CODIGO = :E"),
                                                    {{"E", m_dados.idEmpresa}})
                                             .toString()));
    const QString cnpj = cnpjEmpresa();
    const int uf = ufEmpresa();
    // The limit of 100 rounds keeps a long backlog from holding the screen indefinitely; the
    // remainder comes with a later query.
    for (int voltas = 0; voltas < 100; ++voltas) {
        try {
            m_nfe.DAZuNFe.DistribuicaoDFePorUltNSU(uf, cnpj, ultimo);
        } catch (const base::Error &e) {
            throw base::Error(QStringLiteral("Retorno:") + resposta().xMotivo + QStringLiteral("\nErro:") + e.message());
        }
        docfiscal::TRetDistDFeInt &r = resposta();
        // 137 means no document was found. It ends the loop and blocks further batch queries for
        // 3600 seconds; an answer of 10:15 allows the next at 11:15. The list is still reloaded,
        // since earlier rounds may have added rows.
        if (r.cStat == 137) {
            proximaConsulta = base::Clock::now().addSecs(3600);
            ui::dialogs().information(r.xMotivo + QStringLiteral("\nPróxima consulta por NSU a partir de %1.")
                                                      .arg(proximaConsulta.toString(QStringLiteral("dd/MM/yyyy HH:mm"))));
            break;
        }
        // 138 means documents were found; any other status is raised with the service's own reason
        // before anything from this round is stored.
        if (r.cStat != 138)
            throw base::Error(QStringLiteral("Retorno:") + r.xMotivo + QStringLiteral("\nErro:") + QString::number(r.cStat));
        // The rows and the company's place in the distribution are one unit: a failure repeats
        // nothing and loses nothing.
        db::unitOfWork(m_dados.Conexao, [&] {
            gravaResumos(false);
            m_dados.Conexao.execSQL(QStringLiteral("update EMPRESA set ULTIMONSU = :U where CODIGO = :E"), {{"U", r.ultNSU}, {"E", m_dados.idEmpresa}});
        });
        ultimo = QString::number(nsu(r.ultNSU));
        // Stops once the last number received reaches the highest available: with 50 of 120
        // another round starts from 50, with 120 of 120 it ends. Zero also stops, as it would
        // restart the query from the beginning.
        if (nsu(r.ultNSU) >= nsu(r.maxNSU) || nsu(r.ultNSU) == 0)
            break;
    }
    Localiza();
}

// Adds one note by its key. Unlike the batch query, it neither reads nor moves ULTIMONSU, so the
// company's place in the sequence is unaffected.
void TFrmManifesto::btnConsultaChaveClick()
{
    m_nfe.ConfiguraNFe(QStringLiteral("NFe"));
    m_nfe.DAZuNFe.NotasFiscais().Clear();
    btnChaveHabilitado = false;
    // Enables the button again on every way out, including the early returns and exceptions.
    struct Volta {
        bool &b;
        ~Volta() { b = true; }
    } volta{btnChaveHabilitado};
    const QString chave = ui::dialogs().inputBox(QStringLiteral("Chave da NFe"), QStringLiteral("Digite a Chave"), QString()).trimmed();
    // An access key has exactly 44 digits; a key pasted with blanks or dots between the groups is
    // refused here, before the service is called. A cancelled input box, if it gives empty text,
    // ends here too.
    if (chave.size() != 44 || soDigitos(chave) != chave) {
        ui::dialogs().warning(QStringLiteral("Chave Inválida"));
        return;
    }
    aba = 0;
    try {
        m_nfe.DAZuNFe.DistribuicaoDFePorChaveNFe(ufEmpresa(), cnpjEmpresa(), chave);
    } catch (const base::Error &e) {
        throw base::Error(QStringLiteral("Retorno:") + resposta().xMotivo + QStringLiteral("\nErro:") + e.message());
    }
    if (resposta().cStat == 137) {
        ui::dialogs().information(resposta().xMotivo);
        return;
    }
    int novos = 0;
    // Passing true accepts authorised notes alone, so a valid key can still add nothing; the same
    // happens if the key is already stored. The list is then left as it was.
    db::unitOfWork(m_dados.Conexao, [&] { novos = gravaResumos(true); });
    if (novos > 0)
        Localiza();
}

// Sends a single event for one key. The notes and events are cleared first because the component
// is shared, and leftovers from an earlier call would otherwise go out in the same batch.
void TFrmManifesto::enviaEvento(const QString &chave, bool confirmacao)
{
    nfe::TDAZuNFe &c = m_nfe.DAZuNFe;
    c.NotasFiscais().Clear();
    c.EventoNFe().Evento.Clear();
    c.EventoNFe().idLote = 1;
    nfe::TInfEvento &e = c.EventoNFe().Evento.New()->InfEvento;
    e.SetcOrgao(91);
    e.chNFe = chave;
    e.CNPJ = cnpjEmpresa();
    e.dhEvento = base::Clock::now();
    e.tpEvento = confirmacao ? dfe::teManifDestConfirmacao : dfe::teManifDestDesconhecimento;
    c.EnviarEvento(1);
}

// Each status change is its own unit of work, so it stands even if a later step of the caller
// fails.
void TFrmManifesto::situacao(int codigo, const QString &s)
{
    db::unitOfWork(m_dados.Conexao, [&] {
        m_dados.Conexao.execSQL(QStringLiteral("update NFE_MANIFESTO set SITUACAO = :S where CODIGO = :C"), {{"S", s}, {"C", codigo}});
    });
}

void TFrmManifesto::btnConfirmarClick()
{
    if (qryLista.isEmpty())
        return;
    m_nfe.ConfiguraNFe(QStringLiteral("NFe"));
    // The rows are gathered before anything is sent, so the walk through the list is finished when
    // the updates of the same table begin.
    QList<std::pair<int, QString>> linhas;
    if (ui::dialogs().question(QStringLiteral("Deseja Confirma Todos os Conhecimentos?"))) {
        // Rows already answered keep their answer: only the pending ones are confirmed.
        for (qryLista.first(); !qryLista.eof(); qryLista.next())
            if (campo(qryLista, "SITUACAO").asString() == QLatin1String("P"))
                linhas << std::pair{codigoAtual(), chaveAtual()};
    } else if (campo(qryLista, "SITUACAO").asString() == QLatin1String("P")) {
        // Answering no to "all" confirms the current row alone, provided it is still pending.
        linhas << std::pair{codigoAtual(), chaveAtual()};
    }
    // The status is saved right after its event. If the third of five throws, the first two remain
    // M and the other three remain P, ready for another attempt.
    for (const auto &[codigo, chave] : linhas) {
        enviaEvento(chave, true);
        situacao(codigo, QStringLiteral("M"));
    }
    Localiza();
}

void TFrmManifesto::btnDesconhecerClick()
{
    if (qryLista.isEmpty() || !ui::dialogs().question(QStringLiteral("Confirma Desconhecimento da Nota ?")))
        return;
    m_nfe.ConfiguraNFe(QStringLiteral("NFe"));
    // Code and key are taken from the current row before Localiza reopens the query and the
    // position changes.
    const int codigo = codigoAtual();
    enviaEvento(chaveAtual(), false);
    situacao(codigo, QStringLiteral("D"));
    Localiza();
}

bool TFrmManifesto::temCompra(const QString &chave)
{
    return valorUnico(m_dados.Conexao, QStringLiteral("select count(*) from COMPRA where CHAVE = :C"), {{"C", chave}}).toInt() > 0;
}

QString TFrmManifesto::PastaXml() const
{
    return base::pathJoin(base::programFolder(), QStringLiteral("Xml_Compra"));
}

// Obtains the full note, from the row if it was saved before or else from the service, hands it to
// the import screen and writes a copy to disk. The status becomes C when a purchase with the same
// key exists, which is tested both before and after the import.
void TFrmManifesto::btnLerXmlClick()
{
    m_nfe.ConfiguraNFe(QStringLiteral("NFe"));
    m_nfe.DAZuNFe.NotasFiscais().Clear();
    if (qryLista.isEmpty()) {
        ui::dialogs().information(QStringLiteral("Não existe xml a p/ ser lido!"));
        return;
    }
    if (!btnLerXmlHabilitado)
        return;
    const int codigo = codigoAtual();
    const QString chave = chaveAtual();
    if (temCompra(chave)) {
        // The row is marked even if the user then declines to continue, hence the reload on that
        // path.
        situacao(codigo, QStringLiteral("C"));
        if (!ui::dialogs().question(QStringLiteral("Compra já foi gerada, deseja continuar?"), QStringLiteral("Confirmação"))) {
            Localiza();
            return;
        }
    }
    // A stored XML is used without calling the service again, so a note downloaded once can be
    // reopened later.
    QString xml = valorUnico(m_dados.Conexao, QStringLiteral("select XML from NFE_MANIFESTO where CODIGO = :C"), {{"C", codigo}}).toString();
    if (xml.trimmed().isEmpty()) {
        try {
            m_nfe.DAZuNFe.DistribuicaoDFePorChaveNFe(ufEmpresa(), cnpjEmpresa(), chave);
            docfiscal::TRetDistDFeInt &r = resposta();
            if (r.cStat == 137)
                throw base::Error(r.xMotivo);
            // Only the complete note is kept: an event of the same answer never takes its place.
            for (int i = 0; i < r.docZip.Count(); ++i)
                if (r.docZip[i].schema == dfe::schprocNFe && !r.docZip[i].XML.trimmed().isEmpty())
                    xml = r.docZip[i].XML;
            if (xml.trimmed().isEmpty())
                throw base::Error(QStringLiteral("A NF-e completa ainda não está disponível."));
        } catch (const base::Error &e) {
            // Failures inside the block, including the two raised above, pass through here and
            // gain the same hints on the 90-day limit and the delay after confirmation.
            throw base::Error(e.message() + QStringLiteral("\n*  Só serão baixadas notas com até 90 dias de emissão") +
                              QStringLiteral("\n*  Depois de confirmada pode ser que a NFe demore um pouco para ser liberada para download no portal nacional"));
        }
        // Saved before the import opens, so the download is not lost if the import is abandoned or
        // fails.
        db::unitOfWork(m_dados.Conexao, [&] {
            m_dados.Conexao.execSQL(QStringLiteral("update NFE_MANIFESTO set XML = :X where CODIGO = :C"), {{"X", xml}, {"C", codigo}});
        });
    }
    btnLerXmlHabilitado = false;
    struct Volta {
        bool &b;
        ~Volta() { b = true; }
    } volta{btnLerXmlHabilitado};
    // The import screen is reached through a callback set from outside; when none is set, the XML
    // is still saved to disk.
    if (abreImportacao)
        abreImportacao(xml);
    try {
        QDir().mkpath(PastaXml());
        // QSaveFile writes to a temporary file and replaces the target on commit, so a failed
        // write does not leave a truncated XML under the key's name.
        QSaveFile f(base::pathJoin(PastaXml(), chave + QStringLiteral(".xml")));
        // The three leading bytes are the UTF-8 byte order mark. They go to the disk copy alone;
        // the database keeps the text without them.
        const QByteArray bytes = QByteArray("\xEF\xBB\xBF") + xml.toUtf8();
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
            throw base::Error(f.errorString());
    } catch (const base::Error &e) {
        // The disk copy is secondary: its failure is shown as a warning and the status update
        // below still runs.
        ui::dialogs().warning(QStringLiteral("Erro ao salvar XML: ") + e.message());
    }
    if (temCompra(chave))
        situacao(codigo, QStringLiteral("C"));
    Localiza();
}

} // namespace purchase
