// The SAT screen's month export for the accountant: the transmitted and cancelled receipts' XML
// files in a month folder, the list report as "Lista SAT.pdf", the month's zip, and the mail that
// carries the zip and the report; and the period report of F6, which shares its datasets.
#include "fiscal/Sat.h"

#include "fiscal/DMSat.h"
#include "fiscal/Situacao.h"

#include "core/CamposDataset.h"
#include "core/Dados.h"
#include "core/Email.h"
#include "documents/model/CFeCancW.h"
#include "platform/base/Error.h"
#include "platform/base/Paths.h"
#include "platform/base/ZipArchive.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/fiscalutil/Documento.h"
#include "platform/net/MailMessage.h"
#include "platform/report/DbSource.h"
#include "platform/report/Engine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace fiscal {

using core::campo;
using namespace Qt::StringLiterals;

namespace {

QString anoMes(const QDate &d)
{
    return d.toString(u"yyyyMM"_s);
}

const QString kExportacao =
    u"select NUMERO, SAT_NUMERO_CFE, DATA_EMISSAO, CHAVE, TRIB_FED, TRIB_EST, TRIB_MUN, SITUACAO, SERIE, XML, "
    "XML_CANCELAMENTO, TOTAL, case SITUACAO when 'T' then 'TRANSMITIDO' when 'C' then 'CANCELADO' when 'G' then 'GRAVADO' "
    "when 'O' then 'OFF Line' else '' end as VIRTUAL_SITUACAO from NFCE_MASTER where SITUACAO in ('T', 'C') "
    "and DATA_EMISSAO >= :I and DATA_EMISSAO <= :F and FKEMPRESA = :E order by SITUACAO, NUMERO"_s;

// The file whole under its name, or none: written beside it and renamed over it. Not flushed to
// disk one by one: the database keeps the documents, and a crash costs only a new "Gerar",
// where waiting on the disk for each of a month's thousands of files would cost every month.
void gravaExportado(const QString &arquivo, const QByteArray &bytes)
{
    QTemporaryFile temporario(arquivo + u".XXXXXX.tmp"_s);
    if (!temporario.open() || temporario.write(bytes) != bytes.size() || !temporario.flush())
        throw base::Error(u"Não foi possível gravar o arquivo %1: %2"_s.arg(arquivo, temporario.errorString()));
    // Readable as any file the program writes, not only by its owner (a temporary file's default).
    temporario.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    temporario.close();
    if (std::rename(QFile::encodeName(temporario.fileName()).constData(), QFile::encodeName(arquivo).constData()) != 0)
        throw base::Error(u"Não foi possível gravar o arquivo %1: %2"_s.arg(arquivo, QString::fromLocal8Bit(std::strerror(errno))));
    temporario.setAutoRemove(false);
}

} // namespace

void TfrmSat::periodo(db::Query &q)
{
    q.paramByName(u"E"_s).setAsInteger(m_dados.idEmpresa);
    q.paramByName(u"I"_s).setAsDate(DataInicial);
    q.paramByName(u"F"_s).setAsDate(DataFinal);
}

struct TfrmSat::RelatorioSat {
    explicit RelatorioSat(core::TDados &dados) : receitas(dados.Conexao), empresa(dados.Conexao) {}
    db::Query receitas, empresa;
    report::Engine engine;
};

bool TfrmSat::preparaRelatorio(RelatorioSat &r)
{
    r.receitas.setSql(kExportacao);
    periodo(r.receitas);
    r.receitas.open();
    r.empresa.setSql(u"select * from EMPRESA where CODIGO = :E"_s);
    r.empresa.paramByName(u"E"_s).setAsInteger(m_dados.idEmpresa);
    r.empresa.open();
    r.engine.loadFromFile(u"Relatorio/RelSat.fr3"_s);
    r.engine.setDataset(u"frxDBDataset1"_s, report::fromDataset(r.receitas));
    r.engine.setDataset(u"frxDBEmpresa"_s, report::fromDataset(r.empresa));
    r.engine.setVariable(u"PERIODO"_s, DataInicial.toString(u"dd/MM/yyyy"_s) + u" a "_s + DataFinal.toString(u"dd/MM/yyyy"_s));
    if (!r.engine.templateFound())
        throw base::Error(r.engine.notice());
    return !r.receitas.isEmpty();
}

void TfrmSat::Relatorio()
{
    RelatorioSat r(m_dados);
    if (preparaRelatorio(r))
        r.engine.showPreview();
}

QStringList TfrmSat::EmailsContadores()
{
    db::Query q(m_dados.Conexao);
    q.setSql(u"select EMAIL from CONTADOR where coalesce(EMAIL, '') <> '' order by EMAIL"_s);
    q.open();
    QStringList emails;
    for (q.first(); !q.eof(); q.next())
        emails << campo(q, "EMAIL").asString().trimmed();
    return emails;
}

QString TfrmSat::PastaEmpresa()
{
    abreTerminal();
    return base::pathJoin(TDMSat::PastaCFe(), u"Remessa"_s, fiscalutil::documentoSemPontuacao(empresa("CNPJ")));
}

std::optional<TfrmSat::FechamentoMes> TfrmSat::FechaMes()
{
    m_sat.ConfiguraSAT();
    const QString pastaMes = PastaMes();
    QDir().mkpath(pastaMes);
    if (!qrySat.active() || qrySat.isEmpty())
        return std::nullopt;
    FechamentoMes f;
    f.EmailContador = empresa("EMAIL_CONTADOR");
    // The very name "Gerar" writes: on a file system that tells cases apart ".ZIP" would be
    // another file, and the mail would find none.
    f.Arquivo = pastaMes + u".zip"_s;
    f.CaminhoRelatorio = pastaMes + u"/"_s;
    return f;
}

void TfrmSat::exportaXml(db::Query &q, const QString &pasta)
{
    const QString xml = campo(q, "XML").asString();
    if (xml.trimmed().isEmpty())
        throw base::Error(u"ERRO XML não encontrado NFCe."_s + campo(q, "NUMERO").asString());
    // The stored text's own UTF-8 bytes, whole or not at all: the device's signature verifies
    // only over those.
    gravaExportado(base::pathJoin(pasta, campo(q, "CHAVE").asString().trimmed() + u".xml"_s), xml.toUtf8());
    const QString cancelamento = campo(q, "XML_CANCELAMENTO").asString();
    if (campo(q, "SITUACAO").asString().trimmed() != SituacaoNFCe::Cancelado || cancelamento.trimmed().isEmpty())
        return;
    // The cancellation is a CF-e of its own, under its own name: the sale's stays beside it.
    docfiscal::TCFeCanc &canc = m_sat.CFeSAT.CFeCanc;
    canc.SetXMLString(cancelamento.toUtf8());
    gravaExportado(base::pathJoin(pasta, docfiscal::TCFeCancW(canc).ObterNomeArquivo()), cancelamento.toUtf8());
}

void TfrmSat::Gerar(const FechamentoMes &f)
{
    if (DataInicial.month() != DataFinal.month() || DataInicial.year() != DataFinal.year() || DataInicial > DataFinal) {
        ui::dialogs().warning(u"Período Inválido"_s);
        return;
    }
    db::Query pendentes(m_dados.Conexao);
    pendentes.setSql(u"select count(*) from NFCE_MASTER where FKEMPRESA = :E and DATA_EMISSAO >= :I and DATA_EMISSAO <= :F "
                     "and SITUACAO in ('G', 'O')"_s);
    periodo(pendentes);
    pendentes.open();
    if (pendentes.field(0).asInteger() > 0) {
        ui::dialogs().warning(u"Existem SATs não enviados!\r\nNão é Possivel Continuar!"_s);
        return;
    }
    ExportaXmls();
    ExportaRelatorioPDF(f);
    Compacta();
    ui::dialogs().information(u"Compactação concluída!"_s);
}

QString TfrmSat::PastaMes()
{
    return base::pathJoin(PastaEmpresa(), anoMes(DataInicial));
}

void TfrmSat::ExportaXmls()
{
    const QString pastaMes = PastaMes();
    QDir().mkpath(pastaMes);
    db::Query q(m_dados.Conexao);
    q.setSql(kExportacao);
    periodo(q);
    q.open();
    ProgressoMaximo = q.recordCount();
    Progresso = ProgressoMaximo > 0 ? 1 : 0;
    for (q.first(); !q.eof(); q.next()) {
        exportaXml(q, pastaMes);
        ++Progresso;
        if (Progride)
            Progride();
    }
}

void TfrmSat::ExportaRelatorioPDF(const FechamentoMes &f)
{
    RelatorioSat r(m_dados);
    preparaRelatorio(r);
    QDir().mkpath(f.CaminhoRelatorio);
    r.engine.exportPdf(QDir(f.CaminhoRelatorio).filePath(u"Lista SAT.pdf"_s));
}

void TfrmSat::Compacta()
{
    QStringList arquivos;
    for (const QFileInfo &i : QDir(PastaMes()).entryInfoList({u"*.*xml"_s}, QDir::Files, QDir::Name))
        arquivos << i.absoluteFilePath();
    Arquivos = arquivos;
    base::writeZip(PastaMes() + u".zip"_s, arquivos);
}

void TfrmSat::EnviarEmail(const FechamentoMes &f)
{
    if (f.EmailContador.trimmed().isEmpty()) {
        ui::dialogs().warning(u"Informe E-mail do Contador!"_s);
        return;
    }
    if (!QFileInfo::exists(f.Arquivo)) {
        ui::dialogs().warning(u"Arquivo não existe"_s);
        return;
    }
    Progresso = 1;
    abreTerminal();
    // The company's mail settings as they are now, not as an earlier set-up read them.
    m_sat.AbreParametros();
    core::TEmail::GetEmail(m_dados);
    core::TEmail::Aplica(Mail.settings());
    net::MailMessage m;
    m.subject = u"XML SAT REF."_s + anoMes(campo(qrySat, "DATA_EMISSAO").asDate());
    m.from = {core::TEmail::usuario.toLower(), empresa("FANTASIA")};
    m.to = {{f.EmailContador.trimmed().toLower(), QString()}};
    m.textBody = u"SEGUE EM ANEXO ARQUIVOS SAT"_s;
    m.readConfirmation = true;
    for (const QString &anexo : {f.Arquivo, QDir(f.CaminhoRelatorio).filePath(u"Lista SAT.pdf"_s)}) {
        net::MailAttachment a;
        a.fileName = QFileInfo(anexo).fileName();
        a.filePath = anexo;
        m.attachments << a;
    }
    Mail.setStepHook([this, assunto = m.subject](net::MailStep passo) {
        Progresso = passo == net::MailStep::Done ? ProgressoMaximo : int(passo) + 1;
        StatusEmail = u"   "_s + assunto;
        if (Progride)
            Progride();
    });
    ProgressoMaximo = int(net::MailStep::Done) + 1;
    Mail.send(m);
    ui::dialogs().information(u"E-mail Enviado Com Sucesso!"_s);
}

} // namespace fiscal
