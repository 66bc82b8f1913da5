// The NF-e month close for the accountant: every authorised and cancelled note of the month with
// its XML saved and its DANFE written, the PDF list of the month, the month folder's XML packed
// into <CNPJ>/<yyyymm>.zip, and the mail of the zip and the list to the accountant.
#include "fiscal/ConsNFe.h"

#include "fiscal/DmNFe.h"
#include "fiscal/Situacao.h"

#include "core/CamposDataset.h"
#include "core/Dados.h"
#include "documents/nfe/NotasFiscais.h"
#include "platform/base/Error.h"
#include "platform/base/Text.h"
#include "platform/base/ZipArchive.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/fiscalutil/Documento.h"
#include "platform/report/DbSource.h"
#include "platform/report/Engine.h"

#include <QDir>
#include <QFileInfo>

namespace fiscal {

using core::campo;
using namespace Qt::StringLiterals;

namespace {

// Year first, so that names sort by date: 5 March 2024 gives 202403. The zip, the report folder,
// the list and the mail's subject all carry this text.
QString anoMes(const QDate &d)
{
    return d.toString(u"yyyyMM"_s);
}

} // namespace

// The folder follows the component's path settings as they stand at the call, so Gerar asks for it
// only after ConfiguraNFe.
QString TfrmConsNFe::pastaDoMes(const QDate &mes)
{
    return m_nfe.DAZuNFe.Configuracoes().Arquivos().GetPathNFe(mes, fiscalutil::documentoSemPontuacao(empresa("CNPJ")), QString(), 55);
}

// Only works out the names and the address that Gerar and EnviarEmail share; no folder or file is
// made here. For a period starting on 10 March 2024 the zip is <CNPJ>/202403.zip under PathNFe,
// and the report folder is <CNPJ>/202403/ beside it.
TfrmConsNFe::FechamentoMes TfrmConsNFe::AbreFechamento()
{
    configura();
    FechamentoMes f;
    db::Query contador(m_dados.Conexao);
    // With several accountants on file the lowest CODIGO wins; with none the address stays empty
    // and EnviarEmail refuses to send.
    contador.setSql(u"select first 1 EMAIL from CONTADOR where FK_EMPRESA = :E order by CODIGO"_s);
    contador.paramByName(u"E"_s).setAsInteger(m_dados.idEmpresa);
    contador.open();
    f.EmailContador = contador.isEmpty() ? QString() : contador.field(0).asString().trimmed();
    const QString pasta =
        QDir(m_nfe.DAZuNFe.Configuracoes().Arquivos().PathNFe).filePath(fiscalutil::documentoSemPontuacao(empresa("CNPJ")));
    // One name for the file "Gerar" writes and the one "Enviar E-mail" attaches.
    f.Arquivo = QDir(pasta).filePath(anoMes(DataInicial) + u".zip"_s);
    f.CaminhoRelatorio = QDir(pasta).filePath(anoMes(DataInicial)) + u"/"_s;
    return f;
}

// The folder comes from f but the name reads DataInicial at the time of the call, so the date must
// still be the one f was made with, or the mail would look for another file than Gerar wrote.
QString TfrmConsNFe::ArquivoDaLista(const FechamentoMes &f) const
{
    return QDir(f.CaminhoRelatorio).filePath(u"Lista NF-e Ref."_s + anoMes(DataInicial) + u".pdf"_s);
}

// The zip is written last: an error on a note, on the template or in the list leaves the files
// made so far on disk but writes no new zip.
void TfrmConsNFe::Gerar(const FechamentoMes &f)
{
    // Every name below comes from DataInicial alone, so the period may not leave its month. The
    // year is compared too: March 2023 to March 2024 has equal months and is still refused.
    if (DataInicial.month() != DataFinal.month() || DataInicial.year() != DataFinal.year()) {
        ui::dialogs().information(u"Período Inválido"_s);
        return;
    }
    abreEmpresa();
    db::Query pendentes(m_dados.Conexao);
    // The loop below takes only '2' and '3', so a note in one of these states would be left out of
    // the zip without notice; a single one stops the close before anything is written.
    pendentes.setSql(u"select count(*) from NFE_MASTER where FKEMPRESA = :E and DATA_EMISSAO between :I and :F "
                     "and SITUACAO in ('1', '4', '7')"_s);
    periodo(pendentes);
    pendentes.open();
    if (pendentes.field(0).asInteger() > 0) {
        ui::dialogs().information(u"Existem Notas em ABERTO, CONTINGÊNCIA ou com DUPLICIDADE!\r\nNão é Possivel Continuar!"_s);
        return;
    }
    m_nfe.ConfiguraNFe(u"NFe"_s);
    // This makes the A4 layout the current one and must come before LayoutAtual() is taken below,
    // or the flags would be set on whichever layout was used last.
    m_nfe.ImpressoraA4NFe(u"NFe"_s);
    db::Query q(m_dados.Conexao);
    q.setSql(u"select NUMERO, DATA_EMISSAO, SITUACAO, XML, XML_CANCELAMENTO, TRIB_FED, TRIB_IMP, TRIB_EST, TRIB_MUN "
             "from NFE_MASTER where FKEMPRESA = :E and DATA_EMISSAO between :I and :F and SITUACAO in ('2', '3') "
             "order by NUMERO"_s);
    periodo(q);
    q.open();
    ProgressoMaximo = q.recordCount();
    Progresso = 0;
    nfe::TNotasFiscais &notas = m_nfe.DAZuNFe.NotasFiscais();
    docprint::TDAZuDFeDANFeReport &layout = m_nfe.LayoutAtual();
    const QString mes = pastaDoMes(DataInicial);
    QDir().mkpath(mes);
    for (q.first(); !q.eof(); q.next()) {
        const QString situacao = campo(q, "SITUACAO").asString().trimmed();
        const bool cancelada = situacao == SituacaoNFe::Cancelada;
        // One note at a time: after the Clear, the Count() test speaks for this record alone and
        // notas[0] is its document.
        notas.Clear();
        // A cancelled note's column holds the cancellation event; the note itself, with the
        // cancellation in its protocol, is its XML.
        if (!(cancelada && notas.LoadFromString(campo(q, "XML_CANCELAMENTO").asString())))
            notas.LoadFromString(campo(q, "XML").asString());
        // A note whose XML cannot be loaded ends the whole close, since a month packed without it
        // would look complete.
        if (notas.Count() == 0)
            throw base::Error(u"ERRO XML não encontrado NFe "_s + campo(q, "NUMERO").asString());
        layout.NFeCancelada = cancelada;
        // One layout object serves all the notes, so each pass sets every value again. The federal
        // figure joins two columns: 10.00 and 2.50 print as 12.50.
        layout.vTribFed = campo(q, "TRIB_FED").asCurrency() + campo(q, "TRIB_IMP").asCurrency();
        layout.vTribEst = campo(q, "TRIB_EST").asCurrency();
        layout.vTribMun = campo(q, "TRIB_MUN").asCurrency();
        notas[0].ImprimirPDF();
        // Into the period's month folder, the one packed below, whatever date the document
        // itself was written with.
        notas[0].GravarXML(QString(), mes);
        ++Progresso;
        if (aoProgredir)
            aoProgredir();
    }
    // The layout belongs to the data module and outlives this method; the mark of a cancelled last
    // note must not stay on it.
    layout.NFeCancelada = false;

    db::Query lista(m_dados.Conexao);
    // Wider than the loop above: '5' and '6' appear in the list although no DANFE or XML is
    // written for them here.
    lista.setSql(u"select NUMERO, DATA_EMISSAO, CHAVE, SITUACAO, PROTOCOLO, TOTAL, case SITUACAO when '2' then "
                 "'TRANSMITIDA' when '3' then 'CANCELADA' when '5' then 'INUTILIZADA' when '6' then 'DENEGADA' end "
                 "as VIRTUAL_SITUACAO from NFE_MASTER where FKEMPRESA = :E and DATA_EMISSAO between :I and :F "
                 "and SITUACAO in ('2', '3', '5', '6') order by SITUACAO, DATA_EMISSAO, NUMERO"_s);
    periodo(lista);
    lista.open();
    report::Engine engine;
    engine.loadFromFile(u"Relatorio/RelNFE.fr3"_s);
    engine.setDataset(u"frxDBDataset2"_s, report::fromDataset(lista));
    engine.setDataset(u"frxDBEmpresa"_s, report::fromDataset(m_empresa));
    if (!engine.templateFound())
        throw base::Error(engine.notice());
    QDir().mkpath(f.CaminhoRelatorio);
    engine.exportPdf(ArquivoDaLista(f));

    // The month folder's XML files, sub-folders aside, under their bare names.
    QStringList arquivos;
    // The folder is read back instead of collecting the names saved above, so XML files already in
    // it are packed as well.
    for (const QFileInfo &i : QDir(mes).entryInfoList({u"*.*xml"_s}, QDir::Files, QDir::Name))
        arquivos << i.absoluteFilePath();
    Arquivos = arquivos;
    QDir().mkpath(QFileInfo(f.Arquivo).absolutePath());
    base::writeZip(f.Arquivo, arquivos);
    ui::dialogs().information(u"Compactação concluída!"_s);
}

void TfrmConsNFe::EnviarEmail(const FechamentoMes &f)
{
    if (f.EmailContador.trimmed().isEmpty()) {
        ui::dialogs().information(u"Informe E-mail do Contador!"_s);
        return;
    }
    // Gerar writes the zip as its last step, so finding it shows that a close of this month
    // reached its end.
    if (!QFileInfo::exists(f.Arquivo)) {
        ui::dialogs().information(u"Arquivo não existe"_s);
        return;
    }
    abreEmpresa();
    // Only base::Error becomes a message here; any other exception goes on to the caller. The
    // return in the handler keeps the success message from following a failure.
    try {
        m_nfe.EnviaArquivosContador(f.EmailContador, empresa("FANTASIA"), u"XML E DANFE NF-e REF."_s + anoMes(DataInicial),
                                    {f.Arquivo, ArquivoDaLista(f)});
    } catch (const base::Error &erro) {
        relataErro(u"TfrmConsNFe.EnviarEmail"_s, u"Não foi possível enviar o e-mail ao contador:\r\n"_s + erro.message());
        return;
    }
    ui::dialogs().information(u"E-mail Enviado Com Sucesso!"_s);
}

} // namespace fiscal
