// The purchases list and its month close.
#include "purchase/Compra.h"

#include "purchase/CompraEstoque.h"
#include "purchase/Consulta.h"

#include "core/CamposDataset.h"
#include "core/Dados.h"
#include "core/Email.h"

#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/base/Format.h"
#include "platform/base/Paths.h"
#include "platform/base/ZipArchive.h"
#include "platform/db/SqlTemplate.h"
#include "platform/db/UnitOfWork.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/net/Mail.h"
#include "platform/net/MailMessage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace purchase {

using base::Currency;
using core::campo;

namespace {

// Lists one company's purchases for a period, opens them in an editor, cancels them, and exports a
// month's XML as a zip to be mailed. TitleClick sets the search column and order, and Localiza
// turns those, the period, the status tab and the typed text into the query behind qryLista. The
// row actions then take their id and status from that list's current row. Cancelling and reopening
// run as a unit of work, so status and stock change together. For the month close, BitBtn1Click
// builds the zip and Button1Click sends it.
const QStringList kTitulos = {QStringLiteral("Número"), QStringLiteral("Dt.Emissão"), QStringLiteral("Dt.Entrada"), QStringLiteral("NºNota"),
                              QStringLiteral("Fornecedor"), QStringLiteral("Chave"), QStringLiteral("Total")};
const char *const kColunas[] = {"co.id", "co.dtemissao", "co.dtentrada", "co.nr_nota", "pes.razao", "co.chave", "co.total"};

bool soDigitos(const QString &t)
{
    for (QChar c : t)
        if (!c.isDigit())
            return false;
    return !t.isEmpty();
}

} // namespace

TfrmCompra::TfrmCompra(core::TDados &dados, core::TDMEstoque &estoque)
    : qryLista(dados.Conexao), m_dados(dados), m_estoque(estoque), m_mail(std::make_unique<net::Mail>())
{
    qryLista.setReadOnly(true);
    titulos = kTitulos;
    const QDate hoje = base::Clock::today();
    dtInicio = QDate(hoje.year(), hoje.month(), 1);
    dtFim = hoje;
}

// Defaulted here, where Mail.h is included: the header only forward-declares net::Mail, and
// unique_ptr needs the complete type to delete it.
TfrmCompra::~TfrmCompra() = default;

net::Mail &TfrmCompra::Mail() { return *m_mail; }

void TfrmCompra::FormShow()
{
    lblEmpresa = valorUnico(m_dados.Conexao, QStringLiteral("select FANTASIA from EMPRESA where CODIGO = :E"), {{"E", m_dados.idEmpresa}}).toString();
    // Setting idx to -1 makes TitleClick(0) see a new column, so the list opens by number
    // ascending whatever order was used before.
    idx = -1;
    TitleClick(0);
}

// Selects column i for search and order and reloads the list. The typed text is dropped, since it
// belongs to the previous column; an index outside 0 to 6 changes nothing.
void TfrmCompra::TitleClick(int i)
{
    if (i < 0 || i > 6)
        return;
    edtLoc.clear();
    // A second click on the same column turns ASC into DESC and a third turns it back; a different
    // column starts at ASC.
    vOrdem = (i == idx && vOrdem == QLatin1String(" ASC")) ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
    idx = i;
    titulos = kTitulos;
    lblLocalizar = QStringLiteral("F6 | Localizar <<") + titulos[i] + QStringLiteral(">>");
    titulos[i] = QStringLiteral(">>") + titulos[i];
    buscaVisivel = i != 1 && i != 2;
    lblPeriodo = i == 2 ? QStringLiteral("Período | Entrada") : QStringLiteral("Período | Emissão");
    Localiza();
}

// Each added condition begins with " and " because the template's fixed "co.id > 0" precedes it.
// The period applies to the entry date when that column is selected and to the issue date
// otherwise.
void TfrmCompra::Localiza()
{
    db::Clause where(QStringLiteral(" and co.empresa = :EMPRESA"), {{"EMPRESA", m_dados.idEmpresa}});
    where += db::Clause(idx == 2 ? QStringLiteral(" and co.dtentrada between :D1 and :D2") : QStringLiteral(" and co.dtemissao between :D1 and :D2"),
                        {{"D1", dtInicio}, {"D2", dtFim}});
    const QString texto = edtLoc.trimmed();
    if (!texto.isEmpty()) {
        // Text that doesn't suit the column, such as letters under the number column, adds no
        // condition, so the whole period is listed.
        if (idx == 0 && soDigitos(texto))
            where += db::Clause(QStringLiteral(" and co.id = :LOC"), {{"LOC", texto.toLongLong()}});
        else if (idx == 3 && soDigitos(texto))
            where += db::Clause(QStringLiteral(" and co.nr_nota like :LOC"), {{"LOC", texto + u'%'}});
        else if (idx == 4)
            where += db::Clause(QStringLiteral(" and pes.razao like :LOC"), {{"LOC", texto + u'%'}});
        else if (idx == 5)
            where += db::Clause(QStringLiteral(" and co.chave like :LOC"), {{"LOC", texto + u'%'}});
        else if (idx == 6 && soDigitos(texto))
            where += db::Clause(QStringLiteral(" and co.total >= :LOC"), {{"LOC", texto.toLongLong()}});
    }
    static const char *const status[] = {nullptr, "A", "F", "C"};
    if (aba > 0 && aba < 4)
        where += db::Clause(QStringLiteral(" and co.status = :STATUS"), {{"STATUS", QString::fromLatin1(status[aba])}});
    // Column and direction can't be bound as parameters, so they come from fixed strings. qBound
    // keeps the lookup in range should idx be -1.
    const QString ordem = QStringLiteral(" order by ") + QString::fromLatin1(kColunas[qBound(0, idx, 6)]) + vOrdem;
    // The window sum repeats the total of all matching rows on each row, so the label needs no
    // second query. An empty list shows 0.
    db::applyTemplate(qryLista,
                      QStringLiteral("select co.*, pes.razao, sum(co.total) over () TTOTAL from compra co left join pessoa pes on pes.codigo = co.fornecedor "
                                     "where co.id > 0 /*where*/ /*ordem*/"),
                      {{QStringLiteral("where"), where}, {QStringLiteral("ordem"), db::Clause(ordem)}});
    qryLista.open();
    lblTotal = base::formatFloat(QStringLiteral(",0.00"), qryLista.isEmpty() ? Currency() : campo(qryLista, "TTOTAL").asCurrency());
}

// 0 stands for no current purchase: the list is closed or empty.
int TfrmCompra::idAtual()
{
    return qryLista.active() && !qryLista.isEmpty() ? campo(qryLista, "ID").asInteger() : 0;
}

// True once an amount is paid on the purchase's instalments; coalesce makes a purchase without
// instalments count as 0, thus unpaid.
bool TfrmCompra::pagas(int id)
{
    return quantidadeUnica(m_dados.Conexao, QStringLiteral("SELECT coalesce(SUM(VLPAGO), 0) FROM CPAGAR WHERE FK_COMPRA = :ID"), {{"ID", id}}) > Currency();
}

bool TfrmCompra::autoriza()
{
    m_dados.vAutorizar = true;
    if (!m_dados.eSupervisor) {
        // Cleared before the dialog so that an earlier approval doesn't count; a dialog closed
        // without approval, or none installed, means refusal.
        m_dados.vAutorizar = false;
        if (aprovaSupervisor)
            aprovaSupervisor();
    }
    return m_dados.vAutorizar;
}

void TfrmCompra::cxNovoClick()
{
    if (abreEditor)
        abreEditor(TfrmCadCompra::Modo::Novo, -1);
    cxAtualizarClick();
}

// Checks run from hard refusal to permission: paid instalments stop everyone, then a closed or
// cancelled purchase needs a supervisor. Only a cancelled one is set back to open here; a closed
// one goes to the editor with its status unchanged.
void TfrmCompra::cxAlterarClick()
{
    const int id = idAtual();
    if (id <= 0)
        return;
    // Paid instalments are payment history: the purchase they belong to stays as it is.
    if (pagas(id)) {
        ui::dialogs().warning(QStringLiteral("Compra não pode ser alterada!\nExistem parcelas baixadas no contas a pagar!"));
        return;
    }
    const QString status = campo(qryLista, "STATUS").asString();
    if ((status == QLatin1String("F") || status == QLatin1String("C")) && !autoriza())
        return;
    if (status == QLatin1String("C")) {
        // Re-opened, a cancelled purchase takes back the stock its cancellation gave back.
        db::unitOfWork(m_dados.Conexao, [&] {
            // The status condition lets the update count a row only if the purchase is still
            // cancelled. If another station reopened it first, the count is 0 and the stock isn't
            // added a second time.
            if (m_dados.Conexao.execSQL(QStringLiteral("update COMPRA set STATUS = 'A' where ID = :ID and STATUS = 'C'"), {{"ID", id}}) == 1)
                moveItensCompra(m_dados, m_estoque, id, QStringLiteral("E"));
        });
    }
    if (abreEditor)
        abreEditor(TfrmCadCompra::Modo::Alterar, id);
    cxAtualizarClick();
}

void TfrmCompra::cxVisualizarClick()
{
    const int id = idAtual();
    if (id > 0 && abreEditor)
        abreEditor(TfrmCadCompra::Modo::Visualizar, id);
}

void TfrmCompra::cxCancelarClick()
{
    const int id = idAtual();
    if (id <= 0)
        return;
    const QString status = campo(qryLista, "STATUS").asString();
    if (status == QLatin1String("C")) {
        ui::dialogs().information(QStringLiteral("Compra já está Cancelada!"));
        return;
    }
    if (pagas(id)) {
        ui::dialogs().warning(QStringLiteral("Compra não pode ser cancelada!\nExistem parcelas baixadas no contas a pagar!"));
        return;
    }
    if (status == QLatin1String("F") && !autoriza())
        return;
    if (!ui::dialogs().question(QStringLiteral("Tem certeza que CANCELAR COMPRA?"), QStringLiteral("Confirmação")))
        return;
    // Throwing when no row was updated leaves the block before the payables, the cash entries or
    // the stock are touched.
    db::unitOfWork(m_dados.Conexao, [&] {
        // Only a purchase not cancelled meanwhile gives its stock back, and only once.
        if (m_dados.Conexao.execSQL(QStringLiteral("update COMPRA set STATUS = 'C' where ID = :ID and STATUS <> 'C'"), {{"ID", id}}) != 1)
            throw base::Error(QStringLiteral("Compra já está Cancelada!"));
        m_dados.Conexao.execSQL(QStringLiteral("DELETE FROM CPAGAR WHERE FK_COMPRA = :ID and FK_COMPRA > 0"), {{"ID", id}});
        m_dados.Conexao.execSQL(QStringLiteral("DELETE FROM CAIXA WHERE FKCOMPRA = :ID and FKCOMPRA > 0"), {{"ID", id}});
        // Takes out the purchase's quantities, the reverse of the "E" move made when a cancelled
        // purchase is reopened.
        moveItensCompra(m_dados, m_estoque, id, QStringLiteral("S"));
    });
    ui::dialogs().information(QStringLiteral("Compra Cancelada com Sucesso!"));
    cxAtualizarClick();
}

void TfrmCompra::cxAtualizarClick()
{
    // Read before Localiza, because reopening the query loses the current row.
    const int id = idAtual();
    Localiza();
    if (id > 0)
        qryLista.locate(QStringLiteral("ID"), id);
}

void TfrmCompra::cxLerXMLClick()
{
    if (abreXml)
        abreXml();
    Localiza();
    // The staged note is the import's scratch: it goes once the import screen closed.
    db::unitOfWork(m_dados.Conexao, [&] {
        // Both tables are keyed by the user's id, so only this user's staged note is removed; the
        // detail rows go before the master they point to.
        m_dados.Conexao.execSQL(QStringLiteral("delete from xml_detail where FK_XML_MASTER = :id"), {{"id", m_dados.idUsuario}});
        m_dados.Conexao.execSQL(QStringLiteral("delete from xml_master where codigo = :cod"), {{"cod", m_dados.idUsuario}});
    });
}

QString TfrmCompra::PastaMes() const
{
    // Named from the period, never from the day the panel was opened, so months never mix.
    return base::pathJoin(base::programFolder(), QStringLiteral("Xml_Compra"), QStringLiteral("%1_%2").arg(dtInicio.month()).arg(dtInicio.year()));
}

TfrmCompra::FechamentoMes TfrmCompra::FechaMes()
{
    FechamentoMes f;
    f.EmailContador = valorUnico(m_dados.Conexao, QStringLiteral("select EMAIL_CONTADOR from EMPRESA where CODIGO = :E"), {{"E", m_dados.idEmpresa}}).toString();
    // The same path BitBtn1Click writes to while dtInicio stays in the same month, so the panel
    // can name the zip before it exists.
    f.Arquivo = PastaMes() + QStringLiteral(".zip");
    return f;
}

bool TfrmCompra::BitBtn1Click()
{
    // The folder is named from dtInicio alone, so a period across two months, such as 28 September
    // to 3 October, would put October's notes under September.
    if (!dtInicio.isValid() || !dtFim.isValid() || dtInicio.month() != dtFim.month() || dtInicio.year() != dtFim.year() || dtInicio > dtFim) {
        ui::dialogs().warning(QStringLiteral("Período Inválido"));
        return false;
    }
    const QString pasta = PastaMes();
    // Every run starts from an empty folder: only this period's notes go into its zip.
    QDir(pasta).removeRecursively();
    if (!QDir().mkpath(pasta))
        throw base::Error(QStringLiteral("Não foi possível criar a pasta %1").arg(pasta));
    db::Query q(m_dados.Conexao);
    q.setReadOnly(true);
    // Picks closed purchases by entry date, whatever column the list is on.
    q.setSql(QStringLiteral("select NR_NOTA, DTENTRADA, CHAVE, STATUS, SERIE, XML, TOTAL from COMPRA where EMPRESA = :E and STATUS = 'F' "
                            "and DTENTRADA between :D1 and :D2 and XML is not null and coalesce(CHAVE, '') <> '' order by DTENTRADA, NR_NOTA"));
    q.paramByName(QStringLiteral("E")).setValue(m_dados.idEmpresa);
    q.paramByName(QStringLiteral("D1")).setValue(dtInicio);
    q.paramByName(QStringLiteral("D2")).setValue(dtFim);
    q.open();
    ProgressoMaximo = q.recordCount();
    Progresso = ProgressoMaximo > 0 ? 1 : 0;
    for (q.first(); !q.eof(); q.next()) {
        // A note whose key isn't exactly 44 digits is passed over without a message, so the zip
        // can hold fewer files than the query has rows.
        const QString chave = campo(q, "CHAVE").asString().trimmed();
        // The key names the file: only its digits reach the path.
        if (chave.size() != 44 || !std::all_of(chave.cbegin(), chave.cend(), [](QChar c) { return c.isDigit(); }))
            continue;
        // QSaveFile writes to a temporary file and puts it in place on commit, so a failed write
        // leaves no half-written XML under the final name.
        QSaveFile f(base::pathJoin(pasta, chave + QStringLiteral("-nfe.xml")));
        const QByteArray xml = campo(q, "XML").asString().toUtf8();
        if (!f.open(QIODevice::WriteOnly) || f.write(xml) != xml.size() || !f.commit())
            throw base::Error(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(f.fileName(), f.errorString()));
        ++Progresso;
        if (Progride)
            Progride();
    }
    Arquivos.clear();
    for (const QFileInfo &i : QDir(pasta).entryInfoList({QStringLiteral("*.*xml")}, QDir::Files, QDir::Name))
        Arquivos << i.absoluteFilePath();
    // The zip sits beside the folder, not in it, so emptying the folder on the next run doesn't
    // remove it.
    base::writeZip(pasta + QStringLiteral(".zip"), Arquivos);
    ui::dialogs().information(QStringLiteral("Compactação concluída!"));
    return true;
}

void TfrmCompra::Button1Click(const FechamentoMes &f)
{
    if (f.EmailContador.trimmed().isEmpty()) {
        ui::dialogs().warning(QStringLiteral("Informe E-mail do Contador!"));
        return;
    }
    if (!QFileInfo::exists(f.Arquivo)) {
        ui::dialogs().warning(QStringLiteral("Arquivo não existe"));
        return;
    }
    Progresso = 1;
    // The company's mail settings as they are now, not as an earlier read left them.
    if (m_dados.qryConfig.active())
        core::reabre(m_dados.qryConfig);
    // GetEmail comes first because the sender address below is read from TEmail's shared usuario.
    core::TEmail::GetEmail(m_dados);
    core::TEmail::Aplica(m_mail->settings());
    net::MailMessage m;
    // The subject's month comes from the current row's entry date, or from dtInicio when the list
    // is empty: 14 September 2025 gives "XML REF.202509".
    const QDate entrada = idAtual() > 0 ? campo(qryLista, "DTENTRADA").asDate() : dtInicio;
    m.subject = QStringLiteral("XML REF.") + entrada.toString(QStringLiteral("yyyyMM"));
    m.from = {core::TEmail::usuario.toLower(), valorUnico(m_dados.Conexao, QStringLiteral("select FANTASIA from EMPRESA where CODIGO = :E"),
                                                          {{"E", m_dados.idEmpresa}})
                                                   .toString()};
    m.to = {{f.EmailContador.trimmed().toLower(), QString()}};
    m.textBody = QStringLiteral("SEGUE EM ANEXO ARQUIVOS DE NFC-E");
    m.readConfirmation = true;
    net::MailAttachment a;
    a.fileName = QFileInfo(f.Arquivo).fileName();
    a.filePath = f.Arquivo;
    m.attachments << a;
    // The bar's full length is Done's number plus 1, the same offset the hook gives the other
    // steps, so Done fills the bar.
    ProgressoMaximo = int(net::MailStep::Done) + 1;
    m_mail->setStepHook([this](net::MailStep passo) {
        Progresso = passo == net::MailStep::Done ? ProgressoMaximo : int(passo) + 1;
        if (Progride)
            Progride();
    });
    m_mail->send(m);
    ui::dialogs().information(QStringLiteral("E-mail Enviado Com Sucesso!"));
}

} // namespace purchase
