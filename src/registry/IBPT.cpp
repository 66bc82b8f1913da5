// The IBPT import: download, reading into the preview, and the all-or-nothing replacement.
#include "registry/IBPT.h"

#include "core/CamposDataset.h"
#include "core/Consultas.h"
#include "core/Dados.h"

#include "platform/base/Error.h"
#include "platform/base/Format.h"
#include "platform/base/Paths.h"
#include "platform/db/Query.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/net/HttpClient.h"

#include <QDir>
#include <QFileInfo>

namespace registry {

using core::campo;

namespace {

// Brings a tax table file into the database in two stages: reading fills the preview tmpCadastro,
// and confirming replaces the IBPT table from it. Download, file choice and refresh all lead to
// leArquivo, which also sets the file's facts and the error text. GravaTabela works from the
// preview and never reopens the file, so a read must come first. Both stages report their progress
// through the two optional callbacks.
const char kFiltro[] = "Tabela IBPTax|*.csv";

QString dataCurta(const QDate &d) { return base::formatDateTime(QStringLiteral("dd/mm/yyyy"), d); }

// A whole number from the preview's text, 0 when empty or not a number.
int inteiro(const QString &texto) { return base::strToIntDef(texto.trimmed(), 0); }

} // namespace

TfrmIBPT::TfrmIBPT(core::TDados &dados) : m_dados(dados)
{
    // The column order is a contract: leArquivo appends its rows by position, thirteen values in
    // exactly this sequence.
    tmpCadastro.addColumn(QStringLiteral("NCM"), db::FieldType::String, 30);
    tmpCadastro.addColumn(QStringLiteral("Descricao"), db::FieldType::String, 255);
    tmpCadastro.addColumn(QStringLiteral("Ex"), db::FieldType::Integer);
    tmpCadastro.addColumn(QStringLiteral("Tabela"), db::FieldType::Integer);
    for (const char *n : {"AliqFedNacional", "AliqFedImportado", "AliqEstadual", "AliqMunicipal"})
        tmpCadastro.addColumn(QString::fromLatin1(n), db::FieldType::Numeric, 18, 4);
    tmpCadastro.addColumn(QStringLiteral("VigenciaInicio"), db::FieldType::String, 10);
    tmpCadastro.addColumn(QStringLiteral("VigenciaFim"), db::FieldType::String, 10);
    tmpCadastro.addColumn(QStringLiteral("Chave"), db::FieldType::String, 50);
    tmpCadastro.addColumn(QStringLiteral("Versao"), db::FieldType::String, 20);
    tmpCadastro.addColumn(QStringLiteral("Fonte"), db::FieldType::String, 30);
    // Opened while still empty, so the preview can be queried before a file has been read.
    tmpCadastro.open();
}

QString TfrmIBPT::pastaIBPT()
{
    const QString pasta = base::pathJoin(base::programFolder(), QStringLiteral("IBPT"));
    QDir().mkpath(pasta);
    return pasta;
}

QString TfrmIBPT::nomeArquivo()
{
    // Stays empty when the company has no row, and the name then carries no state. With SP it
    // becomes TabelaIBPTaxSP.csv.
    QString uf;
    core::consulta(m_dados.Conexao, QStringLiteral("select UF from EMPRESA where CODIGO = :id"),
                   {{QStringLiteral("id"), m_dados.idEmpresa}}, [&](db::Query &q) {
                       if (!q.isEmpty())
                           uf = q.field(0).asString().trimmed();
                   });
    return QStringLiteral("TabelaIBPTax") + uf + QStringLiteral(".csv");
}

void TfrmIBPT::status(const QString &texto)
{
    // The callback may be unset, and calling an empty std::function would throw.
    if (onStatus)
        onStatus(texto);
}

void TfrmIBPT::progresso(int posicao, int maximo)
{
    if (onProgresso)
        onProgresso(posicao, maximo);
}

void TfrmIBPT::btnDownloadClick()
{
    if (edURL.trimmed().isEmpty()) {
        ui::dialogs().information(QStringLiteral("Favor informar a URL para download do arquivo."));
        return;
    }
    status(QStringLiteral("Download em execução.... Aguarde!"));
    const QString nome = nomeArquivo();
    // The two parts are joined as they are, so the address typed must end with its own separator.
    const QString endereco = edURL.trimmed() + nome;
    const QString destino = base::pathJoin(pastaIBPT(), nome);
    // Emptied before the attempt, so a failed download does not leave an earlier file named in the
    // box; it is filled only once the new one is on disk.
    edArquivo.clear();
    try {
        net::HttpClient http;
        const net::Response r = http.send(net::Request("GET", endereco));
        if (!r.ok())
            throw base::Error(QStringLiteral("Erro no download do arquivo (%1): %2").arg(r.status).arg(QString::fromUtf8(r.reason)));
        // Written atomically so that a broken write cannot leave half a table under the final
        // name.
        base::writeFileAtomically(destino, r.body);
    } catch (const base::Error &e) {
        status({});
        ui::dialogs().error(e.message());
        return;
    }
    status({});
    edArquivo = destino;
    leArquivo();
}

QString TfrmIBPT::escolheArquivo()
{
    // Opens in the folder where downloads are put.
    return ui::dialogs().openFile(QStringLiteral("Abrir arquivo"), QString::fromLatin1(kFiltro), pastaIBPT());
}

void TfrmIBPT::btnArquivoClick()
{
    const QString escolhido = escolheArquivo();
    if (escolhido.isEmpty()) {
        ui::dialogs().information(QStringLiteral("Arquivo Inválido!"));
        return;
    }
    edArquivo = escolhido;
    leArquivo();
}

void TfrmIBPT::btnAtualizarClick() { leArquivo(); }

void TfrmIBPT::mostraFatos(const LeitorIBPT &leitor)
{
    lblVersao = leitor.versao;
    lblVigencia = dataCurta(leitor.vigenciaInicio) + QStringLiteral(" a ") + dataCurta(leitor.vigenciaFim);
    lblChave = leitor.chave;
    lblFonte = leitor.fonte;
    fatosVisiveis = true;
}

void TfrmIBPT::leArquivo()
{
    // The test is made twice: the first time a missing file or a folder leads to the open dialog,
    // the second time it catches a dialog that brought no usable file.
    if (edArquivo.trimmed().isEmpty() || !QFileInfo(edArquivo).isFile())
        edArquivo = escolheArquivo();
    if (edArquivo.trimmed().isEmpty() || !QFileInfo(edArquivo).isFile()) {
        ui::dialogs().information(QStringLiteral("Nenhum arquivo selecionado ou arquivo não encontrado!"));
        return;
    }
    memoErros.clear();
    LeitorIBPT leitor;
    // Has to be set before abre runs, so that unreadable lines are collected while the file is
    // read.
    leitor.onErro = [this](const QString &linha, const QString &erro) {
        memoErros += linha + QLatin1Char('\n') + erro + QStringLiteral("\n\n");
    };
    if (!leitor.abre(edArquivo)) {
        ui::dialogs().error(QStringLiteral("Erro ao abrir o arquivo IBPT. Verifique o formato e tente novamente."));
        return;
    }
    if (leitor.itens.isEmpty()) {
        ui::dialogs().information(QStringLiteral("O arquivo IBPT foi carregado, mas não contém registros para importar."));
        return;
    }
    mostraFatos(leitor);
    status(QStringLiteral("Importação em execução.... Aguarde!"));
    // Cleared only after the new file proved readable and not empty, so a failed read keeps the
    // previous preview.
    tmpCadastro.clear();
    lblQuantidade = QStringLiteral("0");
    const int total = int(leitor.itens.size());
    status(QStringLiteral("Iniciando a importação de %1 registros...").arg(total));
    const QString inicio = dataCurta(leitor.vigenciaInicio), fim = dataCurta(leitor.vigenciaFim);
    int n = 0;
    for (const ItemIBPT &item : leitor.itens) {
        status(QStringLiteral("Importando \"%1\".... Aguarde!").arg(item.codigo));
        // Only the goods' NCM codes go to the table; service codes and the like are skipped.
        if (item.codigo.size() == 8)
            tmpCadastro.appendRecord({item.codigo, item.descricao, inteiro(item.ex), inteiro(item.tipo),
                                      QVariant::fromValue(item.nacionalFederal), QVariant::fromValue(item.importadosFederal),
                                      QVariant::fromValue(item.estadual), QVariant::fromValue(item.municipal), inicio, fim,
                                      leitor.chave, leitor.versao, leitor.fonte});
        // Counts skipped items too, so the bar reaches its end: with 100 items of which 90 have
        // 8-character codes, it ends at 100 while lblQuantidade shows 90.
        progresso(++n, total);
    }
    tmpCadastro.first();
    status({});
    lblQuantidade = base::formatFloat(QStringLiteral(",0"), double(tmpCadastro.recordCount()));
    // A file whose items were all skipped leaves nothing to store, so confirming stays disabled.
    confirmaHabilitado = !tmpCadastro.isEmpty();
}

void TfrmIBPT::btnConfirmaClick()
{
    if (!ui::dialogs().confirmaSimNao(QStringLiteral("Confirmação"), QStringLiteral("Confirma a importação dos registros do arquivo?")))
        return;
    // Without this test an empty preview would delete the whole table and put nothing in its
    // place.
    if (tmpCadastro.isEmpty())
        return;
    // After a database error the message is shown and fechar stays unset, so the screen remains
    // open with its preview and the import can be tried again.
    try {
        GravaTabela();
    } catch (const base::Error &e) {
        progresso(0, 0);
        status({});
        ui::dialogs().error(QStringLiteral("Erro ao gravar registros: ") + e.message());
        return;
    }
    progresso(0, 0);
    status({});
    ui::dialogs().information(QStringLiteral("NCMS inseridos com sucesso! "));
    fechar = true;
}

// Collects all rows in memory first, so the transaction spans only the delete and the insert.
void TfrmIBPT::GravaTabela()
{
    status(QStringLiteral("Inserindo no Banco.... Aguarde!"));
    const int total = tmpCadastro.recordCount();
    std::vector<QVariantList> linhas;
    linhas.reserve(size_t(total));
    int n = 0;
    for (tmpCadastro.first(); !tmpCadastro.eof(); tmpCadastro.next()) {
        const QString ncm = campo(tmpCadastro, "NCM").asString();
        status(QStringLiteral("Inserindo no Banco \"%1\".... Aguarde!").arg(ncm));
        // The rates go in as decimal text with a point, as every reader of the table expects.
        const auto taxa = [&](const char *n) { return campo(tmpCadastro, n).asCurrency().round(2).toString(); };
        // The values are matched by position with the INSERT below, whose order differs from the
        // preview's: Descricao comes after Ex and Tabela. The preview holds rates with four
        // decimals and they are stored with two, so 13.4567 goes in as 13.46.
        linhas.push_back({ncm, QString::number(campo(tmpCadastro, "Ex").asInteger()),
                          QString::number(campo(tmpCadastro, "Tabela").asInteger()), campo(tmpCadastro, "Descricao").asString(),
                          taxa("AliqFedNacional"), taxa("AliqFedImportado"), taxa("AliqEstadual"), taxa("AliqMunicipal"),
                          campo(tmpCadastro, "VigenciaInicio").asString(), campo(tmpCadastro, "VigenciaFim").asString(),
                          campo(tmpCadastro, "Chave").asString(), campo(tmpCadastro, "Versao").asString(),
                          campo(tmpCadastro, "Fonte").asString()});
        progresso(++n, total);
    }
    db::Connection &conexao = m_dados.Conexao;
    // The old table stays whole until every new row is in.
    db::Transaction transacao(conexao);
    conexao.execSQL(QStringLiteral("delete from IBPT"));
    db::Query insere(conexao);
    insere.setSql(QStringLiteral("INSERT INTO IBPT (CODIGO, EX, TIPO, DESCRICAO, NACIONALFEDERAL, IMPORTADOSFEDERAL, ESTADUAL, "
                                 "MUNICIPAL, VIGENCIAINICIO, VIGENCIAFIM, CHAVE, VERSAO, FONTE) VALUES (:CODIGO, :EX, :TIPO, "
                                 ":DESCRICAO, :NACIONALFEDERAL, :IMPORTADOSFEDERAL, :ESTADUAL, :MUNICIPAL, :VIGENCIAINICIO, "
                                 ":VIGENCIAFIM, :CHAVE, :VERSAO, :FONTE)"));
    // An error here throws past the commit, and the delete above is undone with it.
    insere.execBatch(linhas);
    transacao.commit();
    // The loop left the cursor past the last row; this returns the preview to its start.
    tmpCadastro.first();
}

} // namespace registry
