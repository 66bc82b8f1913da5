// The NFC-e screen's outputs: printing a stored receipt, queueing it for WhatsApp, and the month
// close for the accountant (every authorised or cancelled receipt's XML and PDF, the list report,
// the zip archive and the mail), with the receipts whose items disagree repaired first.
#include "fiscal/NFCe.h"

#include "fiscal/DmNFe.h"
#include "fiscal/Situacao.h"

#include "core/CamposDataset.h"
#include "core/Dados.h"
#include "core/Email.h"
#include "core/FrmEmail.h"
#include "documents/nfe/NotasFiscais.h"
#include "platform/base/Error.h"
#include "platform/base/Text.h"
#include "platform/base/ZipArchive.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/fiscalutil/Documento.h"
#include "platform/net/Mail.h"
#include "platform/net/MailMessage.h"
#include "platform/report/DbSource.h"
#include "platform/report/Engine.h"

#include <QDir>
#include <QFileInfo>

namespace fiscal {

using base::Currency;
using core::campo;
using namespace Qt::StringLiterals;

namespace {

QString soDigitos(const QString &texto)
{
    return base::onlyDigits(texto);
}

// Year and month with no separator: 5 March 2024 gives 202403, so names built from it sort by
// date. The zip, the report folder, the report's file name and the mail subject share this format.
QString anoMes(const QDate &d)
{
    return d.toString(u"yyyyMM"_s);
}

} // namespace

// Keeps the four queries alive as long as the engine that reads them: preparaRelatorio hands the
// engine datasets made from these queries, and the preview or export runs after it has returned.
// Members are destroyed in reverse order, so the engine, declared last, goes before the queries.
struct TfrmNFCe::Relatorios {
    explicit Relatorios(core::TDados &dados)
        : resumo(dados.Conexao), detalhe(dados.Conexao), tributacao(dados.Conexao), empresa(dados.Conexao)
    {
    }
    db::Query resumo, detalhe, tributacao, empresa;
    report::Engine engine;
};

void TfrmNFCe::periodo(db::Query &q)
{
    q.paramByName(u"E"_s).setAsInteger(m_dados.idEmpresa);
    q.paramByName(u"I"_s).setAsDate(DataInicial);
    q.paramByName(u"F"_s).setAsDate(DataFinal);
}

void TfrmNFCe::Imprimir()
{
    if (CodigoAtual() == 0)
        return;
    m_nfe.ImprimirNFe(campoAtual("XML"), campoAtual("SITUACAO").trimmed(), u"NFCe"_s,
                      campo(qryNFCe, "TRIB_FED").asCurrency(), campo(qryNFCe, "TRIB_MUN").asCurrency(),
                      campo(qryNFCe, "TRIB_EST").asCurrency());
}

// Fills the mail form and the print layout from the current receipt and sends nothing itself. The
// company row is opened first because empresa() reads the trade name, and the printer and NFC-e
// settings are applied before the document is prepared.
void TfrmNFCe::PreparaEmail(core::TFrmEmail &email)
{
    abreEmpresa();
    m_nfe.ImpressoraA4NFCe(u"NFCe"_s);
    m_nfe.ConfiguraNFe(u"NFCe"_s);
    const QString numero = campoAtual("NUMERO").trimmed();
    email.vNumero = numero.toInt();
    email.vNome = empresa("FANTASIA");
    email.vTipo = u"NFCE"_s;
    email.vTituloAnexo.clear();
    email.eNotaFiscal = true;
    email.AnexaArquivo = false;
    if (campoAtual("XML").trimmed().isEmpty())
        throw base::Error(u"O XML da NFC-e não está disponível."_s);
    m_nfe.PreparaEmailDocumento(email, campoAtual("XML"));
    email.edtEmail = campoAtual("EMAIL1").trimmed();
    email.EdtAssunto = u"NFC-e nº"_s + numero;
    email.edtMensagem = u"SEGUE EM ANEXO XML E DANFE NFC-e nº"_s + numero;
    // This is a reference to the component's own layout, not a copy: the tax shares set here stay
    // on it until another output writes its own.
    docprint::TDAZuDFeDANFeReport &layout = m_nfe.LayoutAtual();
    layout.vTribFed = campo(qryNFCe, "TRIB_FED").asCurrency();
    layout.vTribEst = campo(qryNFCe, "TRIB_EST").asCurrency();
    layout.vTribMun = campo(qryNFCe, "TRIB_MUN").asCurrency();
}

// Queues the receipt's PDF for one phone number. With no current receipt or no XML it ends
// silently, while unreadable XML, a PDF that was not produced or a number of the wrong length
// raises an error. The message is inserted last, so none of these failures leaves one in the
// queue.
void TfrmNFCe::EnviaWhatsApp()
{
    if (CodigoAtual() == 0 || campoAtual("XML").trimmed().isEmpty())
        return;
    abreEmpresa();
    m_nfe.ImpressoraA4NFCe(u"NFCe"_s);
    m_nfe.ConfiguraNFe(u"NFCe"_s);
    nfe::TNotasFiscais &notas = m_nfe.DAZuNFe.NotasFiscais();
    notas.Clear();
    if (!notas.LoadFromString(campoAtual("XML")))
        throw base::Error(u"O XML da NFC-e não está disponível."_s);
    // The name must match the one ImprimirPDF writes: the access key plus -nfe.pdf. A file already
    // there is sent as it stands and only a missing one is rendered; the second check catches a
    // render that left nothing at this path.
    const QString pdf = QDir(m_nfe.LayoutAtual().PathPDF).filePath(campoAtual("CHAVE").trimmed() + u"-nfe.pdf"_s);
    if (!QFileInfo::exists(pdf))
        notas[0].ImprimirPDF();
    if (!QFileInfo::exists(pdf))
        throw base::Error(u"O PDF da NFC-e não pôde ser gerado: "_s + pdf);
    const QString numero = ui::dialogs().inputBox(u"Digite o numero do whatsapp"_s, u"Número:"_s,
                                                  soDigitos(campoAtual("WHATSAPP")));
    // The suggested number is reduced to digits but the typed answer is not, so it must be exactly
    // 11 characters. A bare two-digit area code and nine-digit number passes; the same number
    // typed with brackets, a space and a hyphen has 15 and is refused.
    if (numero.size() != 11)
        throw base::Error(u"Numero de Celular Inválido!"_s);
    m_dados.InsereMensagemZap(pdf, numero, u"Conforme solicitado, segue DANFE da NFCe Número:"_s + campoAtual("NUMERO").trimmed(),
                              QString(), campoAtual("RAZAO").trimmed(), empresa("RAZAO"), u"NFE"_s);
}

void TfrmNFCe::CorrigeTotais()
{
    db::Query q(m_dados.Conexao);
    q.setSql(u"select m.CODIGO, m.XML from NFCE_MASTER m where m.FKEMPRESA = :E and m.DATA_EMISSAO between :I and :F "
             "and m.SITUACAO <> 'I' and m.TOTAL <> (select sum(d.TOTAL) from NFCE_DETALHE d where d.FKVENDA = m.CODIGO)"_s);
    periodo(q);
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        // The try sits inside the loop so that one failing receipt does not keep the following
        // ones from being repaired.
        try {
            RecuperaItensXML(int(campo(q, "CODIGO").asInteger()), campo(q, "XML").asString());
        } catch (const base::Error &) {
            // A receipt that cannot be rebuilt stays as it is: ListaTotaisDivergentes names it.
        }
    }
}

// Returns the numbers of the transmitted receipts that still disagree, one per line; an empty
// string lets the month go on. It belongs after CorrigeTotais, otherwise it would name receipts
// that can still be repaired.
QString TfrmNFCe::ListaTotaisDivergentes()
{
    // This company's receipts only: another company's never blocks this one's month.
    db::Query q(m_dados.Conexao);
    // coalesce counts a receipt without items as 0; a null sum would make the comparison unknown
    // and drop the row. So a receipt of 50.00 with no items is listed, and so is one of 50.00
    // whose items add up to 49.90.
    q.setSql(u"select m.NUMERO from NFCE_MASTER m where m.FKEMPRESA = :E and m.SITUACAO = 'T' "
             "and m.DATA_EMISSAO between :I and :F "
             "and m.TOTAL <> coalesce((select sum(d.TOTAL) from NFCE_DETALHE d where d.FKVENDA = m.CODIGO), 0) "
             "order by m.NUMERO"_s);
    periodo(q);
    q.open();
    QString lista;
    for (q.first(); !q.eof(); q.next())
        lista += campo(q, "NUMERO").asString() + u"\r\n"_s;
    return lista;
}

// Reads CONTADOR without a company filter, in code order, skipping null and empty addresses.
// FechaMes does not use this list: it takes its address from the company row.
QStringList TfrmNFCe::EmailsContadores()
{
    db::Query q(m_dados.Conexao);
    q.setSql(u"select EMAIL from CONTADOR where coalesce(EMAIL, '') <> '' order by CODIGO"_s);
    q.open();
    QStringList emails;
    for (q.first(); !q.eof(); q.next())
        emails << campo(q, "EMAIL").asString().trimmed();
    return emails;
}

// Prepares the month close without writing the zip or the report: it repairs the totals, then
// works out the address and the paths that Gerar and EnviarEmail receive. It returns nullopt,
// after a warning with the numbers, while a transmitted receipt still disagrees with its items.
std::optional<TfrmNFCe::FechamentoMes> TfrmNFCe::FechaMes()
{
    abreEmpresa();
    CorrigeTotais();
    m_nfe.ImpressoraA4NFCe(u"NFCe"_s);
    m_nfe.ConfiguraNFe(u"NFCe"_s);
    if (const QString lista = ListaTotaisDivergentes(); !lista.isEmpty()) {
        ui::dialogs().warning(u"Recupere as NFC-e:\r\n"_s + lista);
        return std::nullopt;
    }
    FechamentoMes f;
    f.EmailContador = empresa("EMAIL_CONTADOR");
    // PathNFe is read only after ConfiguraNFe has run for the NFC-e. For March 2024 the zip is
    // 202403.ZIP in the company's folder, and the report goes to the folder 202403/ beside it.
    const QString pasta = QDir(m_nfe.DAZuNFe.Configuracoes().Arquivos().PathNFe).filePath(fiscalutil::documentoSemPontuacao(empresa("CNPJ")));
    f.Arquivo = QDir(pasta).filePath(anoMes(DataInicial) + u".ZIP"_s);
    f.CaminhoRelatorio = QDir(pasta).filePath(anoMes(DataInicial)) + u"/"_s;
    return f;
}

// Works in a fixed order: PDF and XML of each receipt, then the list report, then the zip, which
// collects the XML from disk and so has to come last. An error on one receipt ends the run before
// the zip, and the files already written stay.
void TfrmNFCe::Gerar(const FechamentoMes &f)
{
    // The zip and the report are named after DataInicial's month alone, so the range may not leave
    // it. 31 January to 1 February fails on the month, January 2023 to January 2024 on the year.
    if (DataInicial.month() != DataFinal.month() || DataInicial.year() != DataFinal.year())
        throw base::Error(u"Período Inválido"_s);
    abreEmpresa();
    db::Query pendentes(m_dados.Conexao);
    // Transmitir still accepts these three statuses, so their outcome can change. A single such
    // receipt in the period stops the close before a file is written.
    pendentes.setSql(u"select count(*) from NFCE_MASTER where FKEMPRESA = :E and DATA_EMISSAO between :I and :F "
                     "and SITUACAO in ('D', 'G', 'O')"_s);
    periodo(pendentes);
    pendentes.open();
    if (pendentes.field(0).asInteger() > 0) {
        ui::dialogs().warning(u"Existem NFC-E com DUPLICIDADE, GRAVADO E/OU OFFLINE!\r\nNão é Possivel Continuar!"_s);
        return;
    }
    m_nfe.ImpressoraA4NFCe(u"NFCe"_s);
    m_nfe.ConfiguraNFe(u"NFCe"_s);
    db::Query q(m_dados.Conexao);
    q.setSql(u"select * from NFCE_MASTER where FKEMPRESA = :E and DATA_EMISSAO between :I and :F "
             "and SITUACAO in ('T', 'C') order by NUMERO"_s);
    periodo(q);
    q.open();
    // Starting at DataInicial gives GetPathNFe a valid date even when the month has no receipts.
    QDate ultima = DataInicial;
    ProgressoMaximo = q.recordCount();
    Progresso = 0;
    nfe::TNotasFiscais &notas = m_nfe.DAZuNFe.NotasFiscais();
    docprint::TDAZuDFeDANFeReport &layout = m_nfe.LayoutAtual();
    for (q.first(); !q.eof(); q.next()) {
        const QString situacao = campo(q, "SITUACAO").asString().trimmed();
        QString xml = campo(q, "XML").asString();
        if (xml.trimmed().isEmpty())
            throw base::Error(u"ERRO XML não encontrado NFCe."_s + campo(q, "NUMERO").asString());
        // A cancelled receipt prefers its cancellation XML. If that text does not load, the
        // receipt's own XML is tried, and the Count check then keeps notas[0] from being read on
        // an empty list.
        if (situacao == SituacaoNFCe::Cancelado && !campo(q, "XML_CANCELAMENTO").asString().trimmed().isEmpty())
            xml = campo(q, "XML_CANCELAMENTO").asString();
        notas.Clear();
        if (!notas.LoadFromString(xml))
            notas.LoadFromString(campo(q, "XML").asString());
        if (notas.Count() == 0)
            throw base::Error(u"ERRO XML não encontrado NFCe."_s + campo(q, "NUMERO").asString());
        layout.NFeCancelada = situacao == SituacaoNFCe::Cancelado;
        // RecalculaImpostos puts an item's federal share in either TRIB_FED or TRIB_IMP and zeroes
        // the other, so the printed federal figure is their sum: 3.00 and 1.50 print as 4.50.
        layout.vTribFed = campo(q, "TRIB_FED").asCurrency() + campo(q, "TRIB_IMP").asCurrency();
        layout.vTribEst = campo(q, "TRIB_EST").asCurrency();
        layout.vTribMun = campo(q, "TRIB_MUN").asCurrency();
        notas[0].ImprimirPDF();
        notas[0].GravarXML();
        ultima = campo(q, "DATA_EMISSAO").asDate();
        ++Progresso;
    }
    // The layout outlives this loop, so the mark left by a cancelled last receipt is removed
    // before another output uses it.
    layout.NFeCancelada = false;
    ExportaRelatorioPDF(f);
    // The month's documents: the XML files of the folder where the last receipt's file went.
    const QString pasta =
        m_nfe.DAZuNFe.Configuracoes().Arquivos().GetPathNFe(ultima, fiscalutil::documentoSemPontuacao(empresa("CNPJ")), QString(), 65);
    QStringList arquivos;
    for (const QFileInfo &i : QDir(pasta).entryInfoList({u"*.xml"_s}, QDir::Files, QDir::Name))
        arquivos << i.absoluteFilePath();
    Arquivos = arquivos;
    QDir().mkpath(QFileInfo(f.Arquivo).absolutePath());
    base::writeZip(f.Arquivo, arquivos);
    ui::dialogs().information(u"Compactação concluída!"_s);
}

// Opens the four queries for the given statuses, binds them to the template and leaves the engine
// ready to preview or export. The caller owns r and must keep it until that is done. At least one
// status is needed: an empty list would produce "in ()", which is not valid SQL.
void TfrmNFCe::preparaRelatorio(Relatorios &r, const QStringList &situacoes)
{
    // The statuses are fixed letters of the screen's own, never typed: each is bound all the same.
    QStringList marcas;
    // Three statuses give :S0, :S1 and :S2; abre binds by the same index, so markers and values
    // stay in step.
    for (int i = 0; i < situacoes.size(); ++i)
        marcas << u":S%1"_s.arg(i);
    const QString filtro = u" where m.FKEMPRESA = :E and m.DATA_EMISSAO between :I and :F and m.SITUACAO in ("_s +
                           marcas.join(u", "_s) + u")"_s;
    const QString textoSituacao =
        u"case m.SITUACAO when 'T' then 'TRANSMITIDO' when 'D' then 'DUPLICIDADE' when 'C' then 'CANCELADO' "
        "when 'I' then 'INUTILIZADO' when 'G' then 'GRAVADO' when 'O' then 'OFF LINE' when 'X' then 'DENEGADO' "
        "end"_s;
    const auto abre = [&](db::Query &q, const QString &sql) {
        q.setSql(sql);
        periodo(q);
        for (int i = 0; i < situacoes.size(); ++i)
            q.paramByName(u"S%1"_s.arg(i)).setAsString(situacoes[i]);
        q.open();
    };
    // The left join keeps receipts that have no items in the summary, with a total of 0; an inner
    // join would drop them.
    abre(r.resumo, u"select m.SITUACAO, "_s + textoSituacao +
                       u" as VIRTUAL_SITUACAO, m.DATA_EMISSAO, coalesce(sum(d.TOTAL), 0) as TOTAL from NFCE_MASTER m "
                       "left join NFCE_DETALHE d on d.FKVENDA = m.CODIGO"_s +
                       filtro + u" group by m.SITUACAO, m.DATA_EMISSAO order by m.SITUACAO, m.DATA_EMISSAO"_s);
    abre(r.detalhe, u"select m.NUMERO, m.DATA_EMISSAO, m.CHAVE, m.PROTOCOLO, m.SITUACAO, "_s + textoSituacao +
                        u" as VIRTUAL_SITUACAO, (select coalesce(sum(d.TOTAL), 0) from NFCE_DETALHE d "
                        "where d.FKVENDA = m.CODIGO) as TOTAL from NFCE_MASTER m"_s +
                        filtro + u" order by m.SITUACAO, m.DATA_EMISSAO, m.NUMERO"_s);
    // The amounts come from the items but CST and CSOSN from the product as registered now, so
    // editing a product also changes this split for past periods. Items whose product no longer
    // exists do not appear here.
    abre(r.tributacao, u"select p.CSTICMS as CST, p.CSOSN, coalesce(sum(d.TOTAL), 0) as TOTAL from NFCE_MASTER m "
                           "join NFCE_DETALHE d on d.FKVENDA = m.CODIGO join PRODUTO p on p.CODIGO = d.ID_PRODUTO"_s +
                           filtro + u" group by p.CSTICMS, p.CSOSN order by p.CSTICMS, p.CSOSN"_s);
    r.empresa.setSql(u"select * from EMPRESA where CODIGO = :E"_s);
    r.empresa.paramByName(u"E"_s).setAsInteger(m_dados.idEmpresa);
    r.empresa.open();
    r.engine.loadFromFile(u"Relatorio/ListadeNFCe.fr3"_s);
    r.engine.setDataset(u"frxDBEmpresa"_s, report::fromDataset(r.empresa));
    r.engine.setDataset(u"frxDBRelatorioR"_s, report::fromDataset(r.resumo));
    r.engine.setDataset(u"frxDBRelatorioD"_s, report::fromDataset(r.detalhe));
    r.engine.setDataset(u"frxDBDataset3"_s, report::fromDataset(r.detalhe));
    r.engine.setDataset(u"frxDBTributacao"_s, report::fromDataset(r.tributacao));
    r.engine.setVariable(u"PERIODO"_s, DataInicial.toString(u"dd/MM/yyyy"_s) + u" a "_s + DataFinal.toString(u"dd/MM/yyyy"_s));
    if (!r.engine.templateFound())
        throw base::Error(r.engine.notice());
}

// Writes the list of transmitted, voided and cancelled receipts and returns the path. The name
// depends only on the month, so the export EnviarEmail makes lands on the same path as the one
// from Gerar.
QString TfrmNFCe::ExportaRelatorioPDF(const FechamentoMes &f)
{
    QDir().mkpath(f.CaminhoRelatorio);
    const QString arquivo = QDir(f.CaminhoRelatorio).filePath(u"Lista NFC-e"_s + anoMes(DataInicial) + u".pdf"_s);
    Relatorios r(m_dados);
    preparaRelatorio(r, {u"T"_s, u"I"_s, u"C"_s});
    r.engine.exportPdf(arquivo);
    return arquivo;
}

// Previews the list for the status of the open tab, or for T when the tab has no letter in the
// map.
void TfrmNFCe::Relatorio()
{
    abreEmpresa();
    CorrigeTotais();
    Relatorios r(m_dados);
    preparaRelatorio(r, {LetrasDasAbas().value(Aba, u"T"_s)});
    r.engine.showPreview();
}

// Shows the current receipt on screen from its stored XML. Errors of type base::Error raised while
// loading or printing end here as a message and do not reach the caller.
void TfrmNFCe::Visualizar()
{
    if (CodigoAtual() == 0)
        return;
    if (campoAtual("XML").trimmed().isEmpty()) {
        ui::dialogs().warning(u"O XML da NFC-e não está disponível."_s);
        return;
    }
    try {
        m_nfe.ImpressoraA4NFCe(u"NFCe"_s);
        nfe::TNotasFiscais &notas = m_nfe.DAZuNFe.NotasFiscais();
        notas.Clear();
        if (!notas.LoadFromString(campoAtual("XML")))
            throw base::Error(u"O XML informado não contém uma NF-e ou NFC-e."_s);
        docprint::TDAZuDFeDANFeReport &layout = m_nfe.LayoutAtual();
        layout.MostraPreview = true;
        layout.vTribFed = campo(qryNFCe, "TRIB_FED").asCurrency() + campo(qryNFCe, "TRIB_IMP").asCurrency();
        layout.vTribEst = campo(qryNFCe, "TRIB_EST").asCurrency();
        layout.vTribMun = campo(qryNFCe, "TRIB_MUN").asCurrency();
        notas[0].Imprimir();
    } catch (const base::Error &erro) {
        ui::dialogs().error(u"Erro ao visualizar a NFC-e: "_s + erro.message());
    }
}

// Mails the zip that Gerar wrote, so Gerar has to run first; a missing address or zip throws
// before anything is produced. The report is exported again and reflects the rows at sending time,
// while the zip stays as Gerar left it.
void TfrmNFCe::EnviarEmail(const FechamentoMes &f)
{
    if (f.EmailContador.trimmed().isEmpty())
        throw base::Error(u"Informe E-mail do Contador!"_s);
    if (!QFileInfo::exists(f.Arquivo))
        throw base::Error(u"Arquivo não existe"_s);
    abreEmpresa();
    const QString relatorio = ExportaRelatorioPDF(f);
    m_nfe.EnviaArquivosContador(f.EmailContador, empresa("FANTASIA"), u"XML E DANFE NFC-e REF."_s + anoMes(DataInicial),
                                {f.Arquivo, relatorio});
    ui::dialogs().information(u"E-mail Enviado Com Sucesso!"_s);
}

} // namespace fiscal
