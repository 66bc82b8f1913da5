// The batch procedure of the XML importers: choosing the files, the loop with one unit of work
// per file, and the lookups every importer makes.
#include "purchase/ImportaLote.h"

#include "core/Consultas.h"
#include "core/Dados.h"
#include "documents/model/NFe.h"
#include "documents/nfe/DAZuNFe.h"
#include "platform/base/Clock.h"
#include "platform/base/Encoding.h"
#include "platform/base/Error.h"
#include "platform/base/Text.h"
#include "platform/db/UnitOfWork.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/security/XmlParse.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace purchase {

namespace {

const QString kComAcento = QStringLiteral("àâêôûãõáéíóúçüÀÂÊÔÛÃÕÁÉÍÓÚÇÜ");

QString mensagemDe(const std::exception &e)
{
    if (const auto *b = dynamic_cast<const base::Error *>(&e))
        return b->message();
    return QString::fromUtf8(e.what());
}

} // namespace

DocumentoFormatado FormataDocumento(const QString &documento)
{
    // The CNPJ's letters stay (upper case); punctuation goes.
    QString limpo;
    for (const QChar c : documento)
        if (c.isDigit() || (c.isLetter() && c.unicode() < 128))
            limpo += c.toUpper();
    if (limpo.size() == 11)
        return {core::TDados::FormataCPFCNPJ(limpo), QStringLiteral("FÍSICA")};
    if (limpo.size() == 14)
        return {core::TDados::FormataCPFCNPJ(limpo), QStringLiteral("JURÍDICA")};
    return {};
}

QString RemoveAcentos(const QString &texto)
{
    QString r = texto;
    for (QChar &c : r) {
        if (!kComAcento.contains(c))
            continue;
        // "ç" keeps its cedilla, in upper case; every other listed letter loses its accent.
        c = c.toLower() == QChar(u'ç') ? QChar(u'Ç') : base::removeAccents(QString(c)).toUpper().at(0);
    }
    return r;
}

QString ChaveDaNota(const docfiscal::TNFe &nfe)
{
    const QString id = nfe.infNFe.ID.trimmed();
    const QString chave = id.startsWith(QLatin1String("NFe")) ? id.mid(3, 44) : QString();
    if (chave.size() != 44)
        throw base::Error(QStringLiteral("A nota não tem chave de acesso no grupo infNFe."));
    const QString protocolo = nfe.procNFe.chNFe.trimmed();
    if (!protocolo.isEmpty() && protocolo != chave)
        throw base::Error(QStringLiteral("A chave do protocolo (%1) não é a da nota (%2).").arg(protocolo, chave));
    return chave;
}

QString Cep8(int cep) { return cep > 0 ? QStringLiteral("%1").arg(cep, 8, 10, QLatin1Char('0')) : QString(); }

TImportaLote::TImportaLote(core::TDados &dados) : m_dados(dados), m_nfe(std::make_unique<nfe::TDAZuNFe>())
{
    // Only loads and reads notes: no certificate, service or printing settings.
    m_nfe->Configuracoes().WebServices().SetUF(QStringLiteral("SP"));
}

TImportaLote::~TImportaLote() = default;

void TImportaLote::escolhe(bool todos)
{
    if (!ui::dialogs().question(QStringLiteral("Tem certeza que Deseja Importar XML?"), QStringLiteral("Confirmação")))
        return;
    const QString arquivo = ui::dialogs().openFile(caption(), QStringLiteral("Todos|*"));
    if (arquivo.trimmed().isEmpty()) {
        ui::dialogs().warning(QStringLiteral("Arquivo inválido!"));
        return;
    }
    const QFileInfo info(arquivo);
    Caminho = QDir::toNativeSeparators(info.absolutePath());
    while (Caminho.size() > 1 && Caminho.endsWith(QDir::separator()))
        Caminho.chop(1);
    Arquivos.clear();
    Selecionado = -1;
    if (!todos) {
        Arquivos << info.fileName();
        return;
    }
    // Every XML file of the folder, whatever the case of its extension; no sub-folders.
    Arquivos = QDir(info.absolutePath()).entryList({QStringLiteral("*xml")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
}

void TImportaLote::ImportarTodos() { escolhe(true); }

void TImportaLote::ImportarIndividual()
{
    // The list is emptied before the question, as the screen always did.
    Arquivos.clear();
    Selecionado = -1;
    escolhe(false);
}

void TImportaLote::RemoveSelecionado()
{
    if (Selecionado < 0 || Selecionado >= Arquivos.size())
        return;
    Arquivos.removeAt(Selecionado);
    Selecionado = std::min<int>(Selecionado, int(Arquivos.size()) - 1);
}

QString TImportaLote::carrega(const QString &nome, const QByteArray &bytes)
{
    const std::optional<QString> texto = base::fromUnicode(bytes);
    if (!texto)
        throw base::Error(QStringLiteral("Arquivo %1 recusado: o texto não está em UTF-8.").arg(nome));
    // The parser's own words for a broken file, before the reader, which only says it read nothing.
    QString erro;
    if (!security::parseXml(texto->toUtf8(), &erro))
        throw base::Error(QStringLiteral("Arquivo %1 recusado: não é um XML válido (%2).").arg(nome, erro));
    m_nfe->NotasFiscais().Clear();
    if (!m_nfe->NotasFiscais().LoadFromString(*texto) || m_nfe->NotasFiscais().Count() == 0)
        throw base::Error(QStringLiteral("Arquivo %1 recusado: nenhuma NF-e foi lida.").arg(nome));
    return *texto;
}

docfiscal::TNFe &TImportaLote::nota(int indice) { return m_nfe->NotasFiscais().Items(indice).NFe(); }

int TImportaLote::notas() const { return m_nfe->NotasFiscais().Count(); }

void TImportaLote::Processar()
{
    processando = true;
    struct Fim {
        bool &p;
        ~Fim() { p = false; }
    } fim{processando};
    // The errors of this run only: a second run lists again what still fails.
    Erros.clear();
    const QString pasta = QDir::fromNativeSeparators(Caminho);
    for (int i = 0; i < Arquivos.size(); ++i) {
        const QString nome = Arquivos.at(i);
        try {
            QFile f(QDir(pasta).filePath(nome));
            if (!f.open(QIODevice::ReadOnly))
                throw base::Error(QStringLiteral("Arquivo %1 recusado: não foi possível lê-lo (%2).").arg(nome, f.errorString()));
            const QByteArray bytes = f.readAll();
            // One file, one unit: a file that fails half way leaves no supplier, product or row.
            db::unitOfWork(m_dados.Conexao, [&] {
                Selecionado = i;
                processaArquivo(nome, bytes);
            });
        } catch (const std::exception &e) {
            Erros << nome + QLatin1Char('|') + mensagemDe(e);
        }
        if (aposArquivo)
            aposArquivo();
    }
    ui::dialogs().information(mensagemFinal());
}

int TImportaLote::pessoaPorDocumento(const QString &formatado)
{
    if (formatado.isEmpty())
        return 0;
    return core::linha(m_dados.Conexao, QStringLiteral("select first 1 CODIGO from PESSOA where CNPJ = :C order by CODIGO"),
                       {{QStringLiteral("C"), formatado}})
        .value(QStringLiteral("CODIGO"))
        .toInt();
}

int TImportaLote::LocalizaProduto(const docfiscal::TDetCollectionItem &item)
{
    const docfiscal::TProd &p = item.Prod;
    const QString descricao = base::upperCase(p.xProd.left(100).trimmed());
    // Accents ignored on both sides: a product stored without them is found by the accented
    // description of the next note, and one typed with them by a plain one.
    const QString chave = base::upperCase(base::removeAccents(descricao));
    const QString barra = p.cEAN.trimmed();
    const bool comBarra = !barra.isEmpty() && barra != QLatin1String("SEM GTIN");
    QString sql = QStringLiteral("select first 1 CODIGO from PRODUTO where upper(REMOVE_ACENTOS(DESCRICAO)) = :D");
    QVariantMap params{{QStringLiteral("D"), chave}};
    if (comBarra) {
        sql += QStringLiteral(" and CODBARRA = :B");
        params.insert(QStringLiteral("B"), p.cEAN);
    }
    const QVariantMap achado = core::linha(m_dados.Conexao, sql + QStringLiteral(" order by CODIGO"), params);
    if (!achado.isEmpty())
        return achado.value(QStringLiteral("CODIGO")).toInt();
    return insereProduto(item, base::upperCase(RemoveAcentos(p.xProd.left(100).trimmed())));
}

int TImportaLote::insereProduto(const docfiscal::TDetCollectionItem &item, const QString &descricao)
{
    const docfiscal::TProd &p = item.Prod;
    const base::Currency preco = base::Currency::fromDouble(p.vUnCom);
    return m_dados.InsereNumerado(QStringLiteral("PRODUTO"), QStringLiteral("CODIGO"), [&](int chave) {
        const int linhas = m_dados.Conexao.execSQL(
            QStringLiteral(
                "insert into PRODUTO (CODIGO, TIPO, DESCRICAO, CODBARRA, UNIDADE, NCM, CEST, PR_VENDA, PR_CUSTO, GRUPO, QTD_MIN, "
                "PR_CUSTO2, PERC_CUSTO, MARGEM, QTD_ATUAL, QTD_FISCAL, ESTOQUE_INICIAL, E_MEDIO, QTD_ATACADO, PRECO_ATACADO, "
                "PR_CUSTO_ANTERIOR, PR_VENDA_ANTERIOR, ULT_COMPRA, ULT_COMPRA_ANTERIOR, ORIGEM, MVA, MVA_NORMAL, REDUCAO_BASE, "
                "FCP, ICMS_DIFERIDO, COMISSAO, DESCONTO, EMPRESA, CFOP, CSOSN, CSTICMS, ALIQ_ICM, CSTE, CSTS, ALIQ_PIS, ALIQ_COF, "
                "CSTIPI, ALIQ_IPI, CFOP_EXTERNO, CSOSN_EXTERNO, CST_EXTERNO, ALIQ_ICMS_EXTERNO, ATIVO, EFISCAL, REMEDIO, GRADE, "
                "COMBUSTIVEL, IMPRIME_TICKET, PRECO_VARIAVEL, PAGA_COMISSAO, SERVICO, COMPOSICAO, RESTAUTANTE, APLICACAO, "
                "LOCALIZACAO, DT_CADASTRO) "
                "select :COD, '00-MERCADORIA PARA REVENDA', :DESC, :BARRA, :UN, :NCM, :CEST, :PRECO, :PRECO, 1, 1, "
                "0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, E.CODIGO, E.CFOP, E.CSOSN, E.CST_ICMS, "
                "coalesce(E.ALIQ_ICMS, 0), E.CST_ENTRADA, E.CST_SAIDA, coalesce(E.ALIQ_PIS, 0), coalesce(E.ALIQ_COF, 0), "
                "E.CST_IPI, coalesce(E.ALIQ_IPI, 0), E.CFOP_EXTERNO, E.CSOSN_EXTERNO, E.CST_EXTERNO, "
                "coalesce(E.ALIQ_ICMS_EXTERNO, 0), 'S', 'S', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', "
                "'', '', :HOJE from EMPRESA E where E.CODIGO = :EMP"),
            {{QStringLiteral("COD"), chave},
             {QStringLiteral("DESC"), descricao},
             {QStringLiteral("BARRA"), p.cEAN},
             {QStringLiteral("UN"), p.uCom.left(3)}, // the product's unit holds three letters
             {QStringLiteral("NCM"), p.NCM},
             {QStringLiteral("CEST"), p.CEST},
             {QStringLiteral("PRECO"), QVariant::fromValue(preco)},
             {QStringLiteral("HOJE"), base::Clock::today()},
             {QStringLiteral("EMP"), m_dados.idEmpresa}});
        // The company's tax codes are the new product's (a rate it never set is 0, as the product's
        // columns require one): without its row nothing was inserted.
        if (linhas != 1)
            throw base::Error(QStringLiteral("Empresa %1 não cadastrada.").arg(m_dados.idEmpresa));
    });
}

} // namespace purchase
