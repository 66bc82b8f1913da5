// The changes of the start-up upgrade, step by step. Each one is made only where it is missing,
// so that a rerun changes nothing; changes that rebuild a column are made once and recorded.
#include "core/Execute.h"

#include "core/Dados.h"
#include "documents/dfe/Configuracoes.h"
#include "platform/base/Error.h"
#include "platform/db/Query.h"

#include "platform/db/Query.h"
#include "platform/db/ScriptRunner.h"
#include "platform/db/UnitOfWork.h"

#include <QRegularExpression>

namespace core {

namespace {

struct ColunaNova {
    const char *tabela;
    const char *coluna;
    // The type of a new database (its base schema), where that is wider than the release's first
    // definition: an upgraded database must hold what a new one holds (protected tokens need room).
    const char *tipo;
};

const ColunaNova kNovosCampos[] = {
    {"EMPRESA", "PEDIR_COLE_ETIQUETA", "CHAR(1)"},
    {"EMPRESA", "USA_WHATS", "CHAR(1)"},
    {"EMPRESA", "CHAVE_PIX", "VARCHAR(150)"},
    {"EMPRESA", "TOKEN_COSMOS", "VARCHAR(300)"},
    {"EMPRESA", "PEDIR_LOGIN_OPERADOR", "VARCHAR(1)"},
    {"EMPRESA", "BLOQUEIO_INATIVIDADE", "VARCHAR(1)"},
    {"EMPRESA", "MINUTOS_INATIVIDADE_PDV", "INTEGER"},
    {"EMPRESA", "TEXTO_CREDITO_PRESUMIDO", "VARCHAR(500)"},
    {"VENDAS_TERMINAIS", "LER_PESO", "CHAR(1)"},
    {"VENDAS_TERMINAIS", "IMPRIME_PREVIEW", "VARCHAR(1)"},
    {"VENDAS_TERMINAIS", "TIPOFECHAMENTO", "VARCHAR(30)"},
    {"VENDAS_TERMINAIS", "MEIAFOLHA", "VARCHAR(1)"},
    {"VENDAS_PARAMETROS", "PATHXMLENTRADA", "VARCHAR(100)"},
    // The trusted authorities of the tax authorities' servers (the ICP-Brasil chain).
    {"VENDAS_PARAMETROS", "ARQUIVO_CA", "VARCHAR(255)"},
    {"NFCE_DETALHE", "REDUCAO_BASE", "NUMERIC(18,2)"},
    {"SPED_H010", "CST_ICMS", "VARCHAR(3)"},
    {"SPED_H010", "BC_ICMS", "DECIMAL(18,2)"},
    {"SPED_H010", "VL_ICMS", "DECIMAL(18,2)"},
    {"SPED_CONFIG", "CONFIG_1601", "VARCHAR(1)"},
    {"SPED_CONFIG", "ADM_PADRAO_CARTAO_DEB", "INTEGER"},
    {"SPED_CONFIG", "ADM_PADRAO_CARTAO_CRE", "INTEGER"},
    {"SPED_CONFIG", "ADM_PADRAO_PIX", "INTEGER"},
    {"SPED_CONFIG", "ADM_PADRAO_VALE_ALI", "INTEGER"},
};

const char *const kQuantidadesXml[] = {"QUANT_E", "QUANT_S", "EMBALAGEM", "QTD_TOTAL"};

const char *const kPessoaOpcionais[] = {"CNPJ", "IE", "ENDERECO", "NUMERO", "CODMUN",
                                        "MUNICIPIO", "BAIRRO", "CEP", "UF", "FANTASIA"};

// The one-time changes, in the order the upgrade makes them.
enum VersaoEsquema {
    QuantidadesXmlDetail = 1,
    ComplementoNFeDetalhe = 2,
    DescricaoPlano = 3,
    PrecosXmlDetail = 4,
    TotalItemNFCe = 5,
    PastaSchemasNFe = 6,
    IndicesDataNFe = 10,
    IndicesDataNFCe = 11,
    IndicesDataCompra = 12,
    EsquemasNFePL010 = 17,
    CodigoFornecedorXml = 25,
    AgenciaCobrancaTexto = 65,
    CodigosRemessaCobranca = 66,
    TituloRetornoCobranca = 81,
    IndicesTitulosRemessa = 82,
    IndicesChaveCaixa = 83,
    NumeroUnicoCTe = 84,
    SemGatilhoVeiculos = 85,
    DescricaoProdutoSemAcento = 75,
    ChavesDescendentes = 76,
    NumeroMDFeUnico = 87,
    EventosCTe = 88,
};

struct IndiceNovo {
    const char *nome;
    const char *tabela;
    const char *colunas;
    // A key numbered as the largest plus one: the engine reads the largest from a descending
    // index only, and without one every insert read the whole table.
    bool descendente = false;
    // A key the database must keep unique: two terminals never store the same one.
    bool unico = false;
};

// The period filters of the month's files and of the fiscal lists: without them each month read
// the company's whole history of notes and purchases. Also the look-ups of the bank's return:
// without them every title of a return read every title ever sent.
struct IndicesDeData {
    VersaoEsquema versao;
    const char *descricao;
    IndiceNovo indices[2];
};

const IndicesDeData kIndicesDeData[] = {
    {IndicesDataNFe, "NFE_MASTER: IDX_NFE_MASTER_EMPRESA_DATA e IDX_NFE_MASTER_DATA",
     {{"IDX_NFE_MASTER_EMPRESA_DATA", "NFE_MASTER", "FKEMPRESA, DATA_EMISSAO"},
      {"IDX_NFE_MASTER_DATA", "NFE_MASTER", "DATA_EMISSAO"}}},
    {IndicesDataNFCe, "NFCE_MASTER: IDX_NFCE_MASTER_EMPRESA_DATA e IDX_NFCE_MASTER_DATA",
     {{"IDX_NFCE_MASTER_EMPRESA_DATA", "NFCE_MASTER", "FKEMPRESA, DATA_EMISSAO"},
      {"IDX_NFCE_MASTER_DATA", "NFCE_MASTER", "DATA_EMISSAO"}}},
    {IndicesDataCompra, "COMPRA: IDX_COMPRA_EMPRESA_ENTRADA", {{"IDX_COMPRA_EMPRESA_ENTRADA", "COMPRA", "EMPRESA, DTENTRADA"}}},
    {IndicesTitulosRemessa, "CBR_REMESSA_TITULOS: IDX_CBR_REMESSA_TITULOS_BOLETO e IDX_CBR_REMESSA_TITULOS_RECEBER",
     {{"IDX_CBR_REMESSA_TITULOS_BOLETO", "CBR_REMESSA_TITULOS", "ID_EMPRESA, NBOLETO"},
      {"IDX_CBR_REMESSA_TITULOS_RECEBER", "CBR_REMESSA_TITULOS", "ID_EMPRESA, ID_CBR_TITULOS"}}},
};

// A schemas folder that a release seeded and never shipped ("…/Schemas/NFe"), and that holds no
// schema on this computer.
bool pastaSchemasMorta(const QString &pasta)
{
    QString p = pasta.trimmed();
    p.replace(u'\\', u'/');
    while (p.endsWith(u'/'))
        p.chop(1);
    return p.endsWith(QStringLiteral("/Schemas/NFe")) &&
           !dfe::TArquivosConf::AvisoPastaSchemas(p, dfe::TArquivosConf::PastaSchemasInstalada(QStringLiteral("NFe")))
                .isEmpty();
}

QString adiciona(const QString &tabela, const QString &coluna, const QString &tipo)
{
    return QStringLiteral("ALTER TABLE %1 ADD %2 %3").arg(tabela, coluna, tipo);
}

// The body of REMOVE_ACENTOS: one REPLACE per accented letter, upper and lower case.
QString corpoRemoveAcentos()
{
    const QString de = QStringLiteral("ÁÀÂÃÄáàâãäÉÈÊËéèêëÍÌÎÏíìîïÓÒÔÕÖóòôõöÚÙÛÜúùûüÇç");
    const QString para = QStringLiteral("AAAAAaaaaaEEEEeeeeIIIIiiiiOOOOOoooooUUUUuuuuCc");
    QString corpo;
    for (int k = 0; k < de.size(); ++k)
        corpo += QStringLiteral("  TEXTO = REPLACE(TEXTO, '%1', '%2');\n").arg(de[k], para[k]);
    return corpo;
}

// A sequence made when missing, moved up to its table's largest key when behind it, and the
// trigger that numbers rows inserted without a key. The sequence never moves back: a terminal's
// insert still uncommitted may already hold the numbers above the visible maximum.
QString sequenciaComGatilho(const QString &tabela, const QString &sequencia, const QString &gatilho)
{
    return QStringLiteral(
               "EXECUTE BLOCK AS\nBEGIN\n"
               "  IF (NOT EXISTS(SELECT 1 FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = '%2')) THEN\n"
               "    EXECUTE STATEMENT 'CREATE SEQUENCE %2';\nEND^\n"
               "EXECUTE BLOCK AS\nDECLARE MAIOR BIGINT;\nDECLARE ATUAL BIGINT;\nBEGIN\n"
               "  SELECT COALESCE(MAX(CODIGO), 0) FROM %1 INTO :MAIOR;\n"
               "  ATUAL = GEN_ID(%2, 0);\n"
               "  IF (MAIOR > ATUAL) THEN ATUAL = GEN_ID(%2, MAIOR - ATUAL);\nEND^\n"
               "CREATE OR ALTER TRIGGER %3 FOR %1\nACTIVE BEFORE INSERT POSITION 0\nAS\nBEGIN\n"
               "  IF (NEW.CODIGO IS NULL OR NEW.CODIGO = 0) THEN\n"
               "    NEW.CODIGO = GEN_ID(%2, 1);\nEND^\n")
        .arg(tabela, sequencia, gatilho);
}

// The activity log's sequences (its keys mean nothing beyond the row), seeded from its rows.
QString scriptSequenciasLog()
{
    return QStringLiteral("SET TERM ^ ;\n") +
           sequenciaComGatilho(QStringLiteral("LOG_MASTER"), QStringLiteral("GEN_LOG_MASTER_ID"), QStringLiteral("LOG_MASTER_BI")) +
           sequenciaComGatilho(QStringLiteral("LOG_DETALHE"), QStringLiteral("GEN_LOG_DETALHE_ID"), QStringLiteral("LOG_DETALHE_BI")) +
           QStringLiteral("SET TERM ; ^\n");
}

QString scriptSequencias()
{
    return QStringLiteral("SET TERM ^ ;\n") +
           sequenciaComGatilho(QStringLiteral("VENDAS_DETALHE"), QStringLiteral("GEN_VENDAS_DETALHE_ID"),
                               QStringLiteral("VENDAS_DETALHE_BI")) +
           sequenciaComGatilho(QStringLiteral("PRE_VENDA_DETALHE"), QStringLiteral("GEN_PRE_VENDA_DETALHE_ID"),
                               QStringLiteral("PRE_VENDA_DETALHE_BI")) +
           QStringLiteral("CREATE OR ALTER FUNCTION REMOVE_ACENTOS (TEXTO VARCHAR(255))\nRETURNS VARCHAR(255)\n"
                          "AS\nBEGIN\n") +
           corpoRemoveAcentos() +
           QStringLiteral("  RETURN TEXTO;\nEND^\n"
                          "CREATE OR ALTER TRIGGER TRG_CIDADE_BIUD_DESCRICAO FOR CIDADE\n"
                          "ACTIVE BEFORE INSERT OR UPDATE POSITION 0\nAS\nBEGIN\n"
                          "  NEW.DESCRICAO = REMOVE_ACENTOS(NEW.DESCRICAO);\nEND^\n"
                          "SET TERM ; ^\n");
}

// A schema folder that names the older NF-e package in the programs' Schemas folder, moved to the
// newer one beside it; any other folder (a shop's own copy) as it is.
QString pastaEsquemasNFeAtual(const QString &pasta)
{
    // Absolute or relative, with or without a separator after it, in either separator's style.
    static const QRegularExpression antiga(QStringLiteral("(^|[/\\\\])(Schemas[/\\\\])nfe-pl009([/\\\\]?)$"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = antiga.match(pasta.trimmed());
    if (!m.hasMatch())
        return pasta;
    return pasta.trimmed().left(m.capturedStart(2)) + m.captured(2) + QStringLiteral("nfe-pl010") + m.captured(3);
}

} // namespace

void TfrmExecute::Etapa1NovosCampos()
{
    for (const ColunaNova &c : kNovosCampos) {
        const QString tabela = QString::fromLatin1(c.tabela), coluna = QString::fromLatin1(c.coluna);
        const QString ddl = adiciona(tabela, coluna, QString::fromLatin1(c.tipo));
        passo(ddl, [&] {
            if (!m_esquema.colunaExiste(tabela, coluna))
                m_esquema.executa(ddl);
        });
    }

    const QString xml = QStringLiteral("XML_DETAIL");
    umaVez(QuantidadesXmlDetail, QStringLiteral("XML_DETAIL: QUANT_E, QUANT_S, EMBALAGEM e QTD_TOTAL NUMERIC(15,2)"), [&] {
        for (const char *nome : kQuantidadesXml) {
            const QString coluna = QString::fromLatin1(nome);
            const TipoColuna t = m_esquema.tipo(xml, coluna);
            if (!t.existe || !t.ehNumerico(15, 2) || m_esquema.colunaExiste(xml, coluna + QStringLiteral("_TMP")))
                m_esquema.trocaTipo(xml, coluna, QStringLiteral("NUMERIC(15,2)"));
        }
    });

    const QString unidade = QStringLiteral("ALTER TABLE SPED_H010 ALTER FK_UNIDADE TYPE VARCHAR(11)");
    passo(unidade, [&] {
        const TipoColuna t = m_esquema.tipo(QStringLiteral("SPED_H010"), QStringLiteral("FK_UNIDADE"));
        if (t.existe && !(t.ehTexto() && t.tamanho >= 11))
            m_esquema.executa(unidade);
    });
    // An older price history has a 16-bit key and a 10-character user: it would stop for good
    // after 32,767 rows or at the first long login. Widening keeps every value.
    const QString historico = QStringLiteral("PROD_ULTIMOS_PRECOS");
    // The engine cannot retype a key column: the key goes, the column is widened, the key comes
    // back; each a step of its own, so an interrupted run is finished by the next one.
    const QString chaveHistorico = QStringLiteral("ALTER TABLE PROD_ULTIMOS_PRECOS ALTER CODIGO TYPE INTEGER");
    passo(chaveHistorico, [&] {
        const TipoColuna t = m_esquema.tipo(historico, QStringLiteral("CODIGO"));
        if (!t.existe || t.tipo != 7) // SMALLINT
            return;
        if (const QString pk = m_esquema.chavePrimaria(historico); !pk.isEmpty())
            m_esquema.executa(QStringLiteral("ALTER TABLE PROD_ULTIMOS_PRECOS DROP CONSTRAINT \"%1\"").arg(pk));
        m_esquema.executa(chaveHistorico);
    });
    const QString pkHistorico =
        QStringLiteral("ALTER TABLE PROD_ULTIMOS_PRECOS ADD CONSTRAINT PK_PROD_ULTIMOS_PRECOS PRIMARY KEY (CODIGO)");
    passo(pkHistorico, [&] {
        if (m_esquema.tabelaExiste(historico) && !m_esquema.temChavePrimaria(historico))
            m_esquema.executa(pkHistorico);
    });
    const QString usuarioHistorico = QStringLiteral("ALTER TABLE PROD_ULTIMOS_PRECOS ALTER USUARIO TYPE VARCHAR(50)");
    passo(usuarioHistorico, [&] {
        const TipoColuna t = m_esquema.tipo(historico, QStringLiteral("USUARIO"));
        if (t.existe && t.ehTexto() && t.tamanho < 50)
            m_esquema.executa(usuarioHistorico);
    });

    // The release also retypes three columns known only by the internal domain names one shipped
    // database gave them; which columns those are is not known, so they are left as they are.

    const QString sped1601 = QStringLiteral(
        "CREATE TABLE SPED_1601 (CODIGO INTEGER NOT NULL, COD_PART_IP VARCHAR(20), COD_PART_IT VARCHAR(20),"
        " TOT_VS DECIMAL(18,2), TOT_ISS DECIMAL(18,2), TOT_OUTROS DECIMAL(18,2), FK_SPED INTEGER,"
        " CONSTRAINT PK_SPED_1601 PRIMARY KEY (CODIGO))");
    passo(sped1601, [&] {
        if (!m_esquema.tabelaExiste(QStringLiteral("SPED_1601")))
            m_esquema.executa(sped1601);
    });

    // The receipt numbers the sale closing draws, so that two terminals never issue one number.
    const QString numeracao = QStringLiteral(
        "CREATE TABLE NFCE_NUMERACAO (FKEMPRESA INTEGER NOT NULL, MODELO VARCHAR(10) NOT NULL, SERIE VARCHAR(10) NOT NULL,"
        " NUMERO INTEGER NOT NULL, CONSTRAINT PK_NFCE_NUMERACAO PRIMARY KEY (FKEMPRESA, MODELO, SERIE, NUMERO))");
    passo(numeracao, [&] {
        if (!m_esquema.tabelaExiste(QStringLiteral("NFCE_NUMERACAO")))
            m_esquema.executa(numeracao);
    });

    for (const char *nome : kPessoaOpcionais) {
        const QString coluna = QString::fromLatin1(nome);
        const QString ddl = QStringLiteral("ALTER TABLE PESSOA ALTER %1 DROP NOT NULL").arg(coluna);
        passo(ddl, [&] {
            if (m_esquema.tipo(QStringLiteral("PESSOA"), coluna).obrigatoria)
                m_esquema.executa(ddl);
        });
    }
}

void TfrmExecute::Etapa2Sequencias()
{
    db::ScriptRunner runner(m_dados.Conexao);
    runner.setErrorMode(db::ScriptRunner::ErrorMode::SkipAndContinue);
    runner.setCommitEach(true);
    const auto executa = [&](const QString &script) {
        const db::ScriptResult r = runner.run(script);
        m_dados.Conexao.rollback(); // a failed statement may leave its transaction open
        for (const db::ScriptFailure &f : r.failures)
            m_falhas.push_back({f.statement, f.message});
    };
    passo(QStringLiteral("GEN_VENDAS_DETALHE_ID, GEN_PRE_VENDA_DETALHE_ID, REMOVE_ACENTOS"), [&] { executa(scriptSequencias()); });
    passo(QStringLiteral("GEN_LOG_MASTER_ID, GEN_LOG_DETALHE_ID"), [&] { executa(scriptSequenciasLog()); });
    // The NF-e items' keys, seeded from the items stored.
    passo(QStringLiteral("GEN_NFE_DETALHE_ID"), [&] {
        executa(QStringLiteral("SET TERM ^ ;\n") +
                sequenciaComGatilho(QStringLiteral("NFE_DETALHE"), QStringLiteral("GEN_NFE_DETALHE_ID"), QStringLiteral("NFE_DETALHE_BI")) +
                QStringLiteral("SET TERM ; ^\n"));
    });
    const auto sequencia = [&](const QString &nome) {
        passo(nome, [&] {
            executa(QStringLiteral("SET TERM ^ ;\nEXECUTE BLOCK AS\nBEGIN\n"
                                   "  IF (NOT EXISTS(SELECT 1 FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = '%1')) THEN\n"
                                   "    EXECUTE STATEMENT 'CREATE SEQUENCE %1';\nEND^\nSET TERM ; ^\n")
                        .arg(nome));
        });
    };
    sequencia(QStringLiteral("GEN_CRECEBER_NBOLETO"));
    // Batches of cash-register openings: the opening moves the sequence past the batches in use.
    sequencia(QStringLiteral("GEN_CONTAS_MOVIMENTO_LOTE"));
    // The sequence part of each PIX charge's txid.
    sequencia(QStringLiteral("GEN_PIX_COBRANCA"));
}

bool TfrmExecute::empresaTemLinha()
{
    return m_dados.qryEmpresa.active() && !m_dados.qryEmpresa.isEmpty();
}

void TfrmExecute::Etapa3Padroes()
{
    passo(QStringLiteral("INSERT INTO GRUPO"), [&] {
        if (empresaTemLinha() && m_esquema.tabelaVazia(QStringLiteral("GRUPO")))
            m_esquema.executa(QStringLiteral("INSERT INTO GRUPO (EMPRESA, CODIGO, DESCRICAO, ATIVO) VALUES (1, 1, 'DIVERSOS', 'S')"));
    });
    passo(adiciona(QStringLiteral("EMPRESA"), QStringLiteral("ID_PLANO_ABERTURA"), QStringLiteral("INTEGER")), [&] {
        if (!m_esquema.colunaExiste(QStringLiteral("EMPRESA"), QStringLiteral("ID_PLANO_ABERTURA")))
            m_esquema.executa(QStringLiteral("ALTER TABLE EMPRESA ADD ID_PLANO_ABERTURA INTEGER"));
    });
    passo(QStringLiteral("INSERT INTO UNIDADE"), [&] {
        if (empresaTemLinha() && m_esquema.tabelaVazia(QStringLiteral("UNIDADE")))
            m_esquema.executa(QStringLiteral("INSERT INTO UNIDADE (CODIGO, DESCRICAO, FK_USUARIO) VALUES ('UN', 'UNIDADE', 1)"));
    });
    const QString pkConfig = QStringLiteral("ALTER TABLE CONFIG ADD CONSTRAINT PK_CONFIG PRIMARY KEY (VERSAO)");
    passo(pkConfig, [&] {
        if (!m_esquema.temChavePrimaria(QStringLiteral("CONFIG")))
            m_esquema.executa(pkConfig);
    });
    passo(adiciona(QStringLiteral("PRE_VENDA_DETALHE"), QStringLiteral("FK_GRADE"), QStringLiteral("INTEGER")), [&] {
        if (!m_esquema.colunaExiste(QStringLiteral("PRE_VENDA_DETALHE"), QStringLiteral("FK_GRADE")))
            m_esquema.executa(QStringLiteral("ALTER TABLE PRE_VENDA_DETALHE ADD FK_GRADE INTEGER"));
    });
    passo(QStringLiteral("INSERT INTO MARCA"), [&] {
        if (m_esquema.tabelaVazia(QStringLiteral("MARCA")))
            m_esquema.executa(QStringLiteral("INSERT INTO MARCA (CODIGO, DESCRICAO, ATIVO) VALUES (1, 'DIVERSOS', 'S')"));
    });
    passo(adiciona(QStringLiteral("VENDAS_TERMINAIS"), QStringLiteral("FLAG"), QStringLiteral("VARCHAR(1)")), [&] {
        if (m_esquema.colunaExiste(QStringLiteral("VENDAS_TERMINAIS"), QStringLiteral("FLAG")))
            return;
        m_esquema.executa(QStringLiteral("ALTER TABLE VENDAS_TERMINAIS ADD FLAG VARCHAR(1)"));
        m_esquema.executa(QStringLiteral("UPDATE VENDAS_TERMINAIS SET LOGADO = 'N'"));
    });
    // The screen registry (TELAS.ORDEM) and the IPI, CST ICMS, CSOSN, PIS/COFINS and ICMS tables
    // have no statements in this release.
    Etapa3MudancasUnicas();
    passo(QStringLiteral("INSERT INTO MOTIVO_DESONERACAO"), [&] {
        if (!m_esquema.tabelaVazia(QStringLiteral("MOTIVO_DESONERACAO")))
            return;
        db::Transaction t(m_dados.Conexao);
        const QString insere = QStringLiteral("INSERT INTO MOTIVO_DESONERACAO (CODIGO, DESCRICAO) VALUES (:C, :D)");
        m_dados.Conexao.execSQL(insere, {{QStringLiteral("C"), 2}, {QStringLiteral("D"), QStringLiteral("USUO NA AGROPECUARIA")}});
        m_dados.Conexao.execSQL(insere, {{QStringLiteral("C"), 8}, {QStringLiteral("D"), QStringLiteral("OUTROS")}});
        m_dados.Conexao.execSQL(insere, {{QStringLiteral("C"), 11},
                                         {QStringLiteral("D"), QStringLiteral("ORGÃO DE FOMENTO E DESENVOLVIMENTO AGRO")}});
        t.commit();
    });
    passo(QStringLiteral("INSERT INTO PESSOA (CONSUMIDOR FINAL)"), [&] {
        if (m_esquema.valor(QStringLiteral("select first 1 1 from PESSOA where RAZAO = 'CONSUMIDOR FINAL'")).isValid())
            return;
        m_esquema.executa(QStringLiteral(
            "INSERT INTO PESSOA (EMPRESA, CODIGO, REFERENCIA, TIPO, RAZAO, FANTASIA, CNPJ, IE, ENDERECO, NUMERO,"
            " MUNICIPIO, BAIRRO, UF, CEP, CODMUN, LIMITE, SALARIO, FATURA, CHEQUE, CCF, SPC, FORN, FUN, FAB, TRAN,"
            " ADM, CLI, ATIVO, ISENTO, DT_CADASTRO)"
            " VALUES (1, 1, 1, 'FÍSICA', 'CONSUMIDOR FINAL', 'CONSUMIDOR FINAL', ' ', ' ', '', '', '', '', '', '', 0,"
            " 0, 0, 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'S', 'S', '2', DATE '2019-04-24')"));
    });
}

// The changes that rebuild or retype columns. Each keeps every value, is finished by the next
// run when interrupted, and is recorded once done so that it is never made again. The column
// whose absence shows that a change is due (the release's own test) is made last.
void TfrmExecute::Etapa3MudancasUnicas()
{
    umaVez(ComplementoNFeDetalhe, QStringLiteral("NFE_DETALHE: INFO_ADICIONAIS passa a DESCRICAO_COMPLEMENTAR"), [&] {
        const QString tabela = QStringLiteral("NFE_DETALHE"), nova = QStringLiteral("DESCRICAO_COMPLEMENTAR");
        if (!m_esquema.colunaExiste(tabela, nova)) {
            // Renaming keeps the texts where they are: nothing is copied and nothing dropped.
            m_esquema.executa(m_esquema.colunaExiste(tabela, QStringLiteral("INFO_ADICIONAIS"))
                                  ? QStringLiteral("ALTER TABLE NFE_DETALHE ALTER INFO_ADICIONAIS TO DESCRICAO_COMPLEMENTAR")
                                  : QStringLiteral("ALTER TABLE NFE_DETALHE ADD DESCRICAO_COMPLEMENTAR VARCHAR(300)"));
        }
        const TipoColuna t = m_esquema.tipo(tabela, nova);
        if (t.ehTexto() && t.tamanho < 300)
            m_esquema.executa(QStringLiteral("ALTER TABLE NFE_DETALHE ALTER DESCRICAO_COMPLEMENTAR TYPE VARCHAR(300)"));
    });
    umaVez(DescricaoPlano, QStringLiteral("PLANO: FLAG e DESCRICAO VARCHAR(100)"), [&] {
        if (m_esquema.colunaExiste(QStringLiteral("PLANO"), QStringLiteral("FLAG")))
            return;
        // Widening a text column in place keeps its values.
        const TipoColuna t = m_esquema.tipo(QStringLiteral("PLANO"), QStringLiteral("DESCRICAO"));
        if (t.ehTexto() && t.tamanho < 100)
            m_esquema.executa(QStringLiteral("ALTER TABLE PLANO ALTER DESCRICAO TYPE VARCHAR(100)"));
        m_esquema.executa(QStringLiteral("ALTER TABLE PLANO ADD FLAG VARCHAR(1)"));
    });
    umaVez(PrecosXmlDetail, QStringLiteral("XML_DETAIL: FLAG e PRECO_E, PRECO_S DECIMAL(15,4)"), [&] {
        const QString xml = QStringLiteral("XML_DETAIL");
        const bool devido = !m_esquema.colunaExiste(xml, QStringLiteral("FLAG"));
        for (const QString &coluna : {QStringLiteral("PRECO_E"), QStringLiteral("PRECO_S")}) {
            const bool interrompida = m_esquema.colunaExiste(xml, coluna + QStringLiteral("_TMP")) ||
                                      !m_esquema.colunaExiste(xml, coluna);
            if (devido || interrompida)
                m_esquema.trocaTipo(xml, coluna, QStringLiteral("DECIMAL(15,4)"));
        }
        if (devido)
            m_esquema.executa(QStringLiteral("ALTER TABLE XML_DETAIL ADD FLAG VARCHAR(1)"));
    });
    umaVez(CodigoFornecedorXml, QStringLiteral("XML_DETAIL: ID_PRODUTO_FOR VARCHAR(30)"), [&] {
        // Cut to 20, two supplier codes sharing their first 20 characters shared one saved link
        // (whose own column holds 30). Widening a text column in place keeps its values.
        const TipoColuna t = m_esquema.tipo(QStringLiteral("XML_DETAIL"), QStringLiteral("ID_PRODUTO_FOR"));
        if (t.existe && t.ehTexto() && t.tamanho < 30)
            m_esquema.executa(QStringLiteral("ALTER TABLE XML_DETAIL ALTER ID_PRODUTO_FOR TYPE VARCHAR(30)"));
    });
    umaVez(AgenciaCobrancaTexto, QStringLiteral("CBR_CONFIG: AGENCIA VARCHAR(10) com os zeros à esquerda"), [&] {
        // As a number the agency lost its leading zeros ("0001" was stored as 1) on the slips and
        // remittances; as text it keeps the digits as typed. The numbers already stored are
        // written back with the four digits an agency has.
        const QString tabela = QStringLiteral("CBR_CONFIG"), coluna = QStringLiteral("AGENCIA");
        const TipoColuna t = m_esquema.tipo(tabela, coluna);
        if (!t.existe || !t.ehTexto() || m_esquema.colunaExiste(tabela, coluna + QStringLiteral("_TMP")))
            m_esquema.trocaTipo(tabela, coluna, QStringLiteral("VARCHAR(10)"));
        db::unitOfWork(m_dados.Conexao, [&] {
            m_dados.Conexao.execSQL(QStringLiteral("update CBR_CONFIG set AGENCIA = lpad(trim(AGENCIA), 4, '0') "
                                                   "where AGENCIA is not null and char_length(trim(AGENCIA)) < 4"));
        });
    });
    umaVez(CodigosRemessaCobranca, QStringLiteral("CBR_REMESSA: MODALIDADE, CONVENIO e CODIGO_CEDENTE do tamanho da configuração"), [&] {
        // A remittance copies these codes from the settings, which hold more: a wallet variation
        // of three digits or a longer agreement made every new remittance fail. Widening a text
        // column in place keeps its values.
        const std::pair<const char *, int> colunas[] = {{"MODALIDADE", 15}, {"CONVENIO", 15}, {"CODIGO_CEDENTE", 20}};
        for (const auto &[coluna, tamanho] : colunas) {
            const TipoColuna t = m_esquema.tipo(QStringLiteral("CBR_REMESSA"), QString::fromLatin1(coluna));
            if (t.existe && t.ehTexto() && (t.tamanho < tamanho || t.tipo == 14))
                m_esquema.executa(QStringLiteral("ALTER TABLE CBR_REMESSA ALTER %1 TYPE VARCHAR(%2)").arg(QLatin1String(coluna)).arg(tamanho));
        }
    });
    umaVez(TituloRetornoCobranca, QStringLiteral("CBR_RETORNO_TITULOS: ID_CBR_TITULOS, a conta a receber do título"), [&] {
        // Processing and the report find the receivable a title was matched to by its code, never
        // again by a number that slips and codes share.
        if (!m_esquema.colunaExiste(QStringLiteral("CBR_RETORNO_TITULOS"), QStringLiteral("ID_CBR_TITULOS")))
            m_esquema.executa(QStringLiteral("ALTER TABLE CBR_RETORNO_TITULOS ADD ID_CBR_TITULOS BIGINT"));
    });
    umaVez(PastaSchemasNFe, QStringLiteral("VENDAS_PARAMETROS: PATHSCHEMAS e PATHSCHEMAS_NFE na pasta de schemas instalada"), [&] {
        // Every company's settings that name the folder that never shipped get the installed one;
        // a folder of the shop's own choosing stays.
        db::Query q(m_dados.Conexao);
        q.setSql(QStringLiteral("select EMPRESA, PATHSCHEMAS, PATHSCHEMAS_NFE from VENDAS_PARAMETROS"));
        q.open();
        QList<std::pair<QString, QVariant>> mudancas;
        for (; !q.eof(); q.next())
            for (const QString &coluna : {QStringLiteral("PATHSCHEMAS"), QStringLiteral("PATHSCHEMAS_NFE")})
                if (pastaSchemasMorta(q.fieldByName(coluna).asString()))
                    mudancas.push_back({coluna, q.fieldByName(QStringLiteral("EMPRESA")).value()});
        q.close();
        db::Transaction t(m_dados.Conexao);
        for (const auto &[coluna, empresa] : mudancas)
            m_dados.Conexao.execSQL(QStringLiteral("update VENDAS_PARAMETROS set %1 = :P where EMPRESA = :E").arg(coluna),
                                    {{QStringLiteral("P"), dfe::TArquivosConf::PastaSchemasInstalada(QStringLiteral("NFe"))},
                                     {QStringLiteral("E"), empresa}});
        t.commit();
    });
    umaVez(EsquemasNFePL010, QStringLiteral("VENDAS_PARAMETROS: PATHSCHEMAS e PATHSCHEMAS_NFE passam ao pacote nfe-pl010"), [&] {
        // The programs validate NF-e and NFC-e against the newer schema package, the only one
        // that takes a CNPJ with letters. A company whose folder names the programs' older one
        // is moved to the newer one beside it; any other folder is the shop's own and stays.
        // Every company's two folders in one transaction: all of them move, or none.
        db::Transaction t(m_dados.Conexao);
        for (const char *coluna : {"PATHSCHEMAS", "PATHSCHEMAS_NFE"}) {
            const QString c = QString::fromLatin1(coluna);
            db::Query q(m_dados.Conexao);
            q.setSql(QStringLiteral("select EMPRESA, %1 from VENDAS_PARAMETROS where %1 containing 'nfe-pl009'").arg(c));
            q.open();
            QList<std::pair<QVariant, QString>> mudar;
            for (; !q.eof(); q.next()) {
                const QString pasta = q.fieldByName(c).asString();
                const QString nova = pastaEsquemasNFeAtual(pasta);
                if (nova != pasta)
                    mudar.append({q.fieldByName(QStringLiteral("EMPRESA")).value(), nova});
            }
            q.close();
            for (const auto &[empresa, nova] : mudar)
                m_dados.Conexao.execSQL(QStringLiteral("update VENDAS_PARAMETROS set %1 = :P where EMPRESA = :E").arg(c),
                                        {{QStringLiteral("P"), nova}, {QStringLiteral("E"), empresa}});
        }
        t.commit();
    });
    umaVez(TotalItemNFCe, QStringLiteral("NFCE_DETALHE: TOTAL derivado de VALOR_ITEM, VDESCONTO e OUTROS"), [&] {
        // No program writes an NFC-e item's net total: the database derives it. A database whose
        // column is computed already does; any other gets the trigger, and the totals it holds
        // are brought in line with their items (the trigger computes them on the update).
        const bool calculada = m_esquema.valor(QStringLiteral(
            "select count(*) from RDB$RELATION_FIELDS r join RDB$FIELDS f on f.RDB$FIELD_NAME = r.RDB$FIELD_SOURCE"
            " where r.RDB$RELATION_NAME = 'NFCE_DETALHE' and r.RDB$FIELD_NAME = 'TOTAL'"
            " and f.RDB$COMPUTED_BLR is not null")).toInt() > 0;
        if (calculada)
            return;
        m_esquema.executa(QStringLiteral(
            "CREATE OR ALTER TRIGGER NFCE_DETALHE_TOTAL FOR NFCE_DETALHE\n"
            "ACTIVE BEFORE INSERT OR UPDATE POSITION 0\nAS\nBEGIN\n"
            "  NEW.TOTAL = COALESCE(NEW.VALOR_ITEM, 0) - COALESCE(NEW.VDESCONTO, 0) + COALESCE(NEW.OUTROS, 0);\n"
            "END"));
        m_esquema.executa(QStringLiteral(
            "UPDATE NFCE_DETALHE SET VALOR_ITEM = VALOR_ITEM WHERE TOTAL IS DISTINCT FROM "
            "COALESCE(VALOR_ITEM, 0) - COALESCE(VDESCONTO, 0) + COALESCE(OUTROS, 0)"));
    });
    // Each index is built in its own statement and committed, so an interrupted run keeps the ones
    // done; an index of that name already there (a new database) is kept.
    const auto criaIndice = [&](const IndiceNovo &i) {
        if (i.nome == nullptr || m_esquema.indiceExiste(QString::fromLatin1(i.nome)))
            return;
        m_esquema.executa(QStringLiteral("CREATE %1%2INDEX %3 ON %4 (%5)")
                              .arg(i.unico ? QStringLiteral("UNIQUE ") : QString(),
                                   i.descendente ? QStringLiteral("DESCENDING ") : QString(), QString::fromLatin1(i.nome),
                                   QString::fromLatin1(i.tabela), QString::fromLatin1(i.colunas)));
    };
    for (const IndicesDeData &grupo : kIndicesDeData) {
        umaVez(grupo.versao, QString::fromLatin1(grupo.descricao), [&] {
            for (const IndiceNovo &i : grupo.indices)
                criaIndice(i);
        });
    }
    umaVez(DescricaoProdutoSemAcento, QStringLiteral("PRODUTO: IDX_PRODUTO_DESC_SEM_ACENTO"), [&] {
        // The batch imports find a note's product by its description without accents on both
        // sides: without this index each item read the whole product table.
        if (!m_esquema.indiceExiste(QStringLiteral("IDX_PRODUTO_DESC_SEM_ACENTO")))
            m_esquema.executa(QStringLiteral("CREATE INDEX IDX_PRODUTO_DESC_SEM_ACENTO ON PRODUTO COMPUTED BY "
                                             "(UPPER(REMOVE_ACENTOS(DESCRICAO)))"));
    });
    umaVez(ChavesDescendentes, QStringLiteral("Índices descendentes das chaves de cadastros, compras e notas"), [&] {
        // A key taken as MAX + 1 read the whole table without them: a batch import of thousands
        // of notes slowed down with every row it wrote.
        const IndiceNovo indices[] = {{"IDX_PRODUTO_CODIGO_DESC", "PRODUTO", "CODIGO", true},
                                      {"IDX_PESSOA_CODIGO_DESC", "PESSOA", "CODIGO", true},
                                      {"IDX_COMPRA_ID_DESC", "COMPRA", "ID", true},
                                      {"IDX_COMPRA_ITENS_ID_DESC", "COMPRA_ITENS", "ID", true},
                                      {"IDX_NFE_MASTER_CODIGO_DESC", "NFE_MASTER", "CODIGO", true},
                                      {"IDX_NFCE_MASTER_CODIGO_DESC", "NFCE_MASTER", "CODIGO", true},
                                      {"IDX_NFCE_DETALHE_CODIGO_DESC", "NFCE_DETALHE", "CODIGO", true}};
        for (const IndiceNovo &i : indices)
            criaIndice(i);
    });
    umaVez(IndicesChaveCaixa, QStringLiteral("CAIXA e CRRECEBIMENTO: IDX_CAIXA_CODIGO_DESC e IDX_CRRECEBIMENTO_CODIGO_DESC"), [&] {
        // Every settlement and cash row takes its key as MAX + 1: a bank return of thousands of
        // titles read both tables whole for each row it wrote.
        criaIndice({"IDX_CAIXA_CODIGO_DESC", "CAIXA", "CODIGO", true});
        criaIndice({"IDX_CRRECEBIMENTO_CODIGO_DESC", "CRRECEBIMENTO", "CODIGO", true});
    });
    umaVez(NumeroUnicoCTe, QStringLiteral("CTE_MASTER: UNQ_CTE_MASTER_NUMERO (empresa, série e número)"), [&] {
        // Road CT-e, CT-e OS and voiding placeholders of a company and series count in one
        // sequence, taken as the largest plus one: the unique key is what makes a terminal that
        // read the same largest number take the next one instead of issuing it twice. A database
        // that already holds a repeated number keeps its issued documents as they are, as the
        // manifests' step does: its index is a plain one.
        const bool repetidos = m_esquema.valor(QStringLiteral(
            "select first 1 1 from CTE_MASTER where NUMERO is not null"
            " group by FKEMPRESA, SERIE, NUMERO having count(*) > 1")).isValid();
        criaIndice({"UNQ_CTE_MASTER_NUMERO", "CTE_MASTER", "FKEMPRESA, SERIE, NUMERO", false, !repetidos});
    });
    umaVez(SemGatilhoVeiculos, QStringLiteral("VEICULOS_CAVALO: sem o gatilho TRG_VEICULOS_CAVALO_CARGA"), [&] {
        // The vehicle registry used to drop this trigger from the screen on every save, which
        // needs rights over the schema; it goes once here, where the schema is changed.
        if (m_esquema.valor(QStringLiteral("select count(*) from RDB$TRIGGERS"
                                           " where RDB$TRIGGER_NAME = 'TRG_VEICULOS_CAVALO_CARGA'")).toInt() > 0)
            m_esquema.executa(QStringLiteral("DROP TRIGGER TRG_VEICULOS_CAVALO_CARGA"));
    });
    umaVez(NumeroMDFeUnico, QStringLiteral("MDFE_MASTER: IDX_MDFE_MASTER_NUMERO, número único por empresa e série"), [&] {
        // Two terminals that read the same highest number gave two manifests one nMDF. A database
        // that already holds such a pair keeps its issued numbers: its index is a plain one, and
        // the numbering's check still refuses new repeats.
        const bool repetidos = m_esquema.valor(QStringLiteral(
            "select first 1 1 from MDFE_MASTER where NUMERO_MDFE is not null"
            " group by FK_EMPRESA, SERIE, NUMERO_MDFE having count(*) > 1")).isValid();
        IndiceNovo indice{"IDX_MDFE_MASTER_NUMERO", "MDFE_MASTER", "FK_EMPRESA, SERIE, NUMERO_MDFE"};
        indice.unico = !repetidos;
        criaIndice(indice);
    });
    umaVez(EventosCTe, QStringLiteral("CTE_EVENTO: as cartas de correção registradas de cada CTe"), [&] {
        // A letter the authority registered was kept nowhere: the next one could repeat its
        // sequence and be refused.
        if (!m_esquema.tabelaExiste(QStringLiteral("CTE_EVENTO")))
            m_esquema.executa(QStringLiteral(
                "CREATE TABLE CTE_EVENTO (CODIGO INTEGER NOT NULL, FK_CTE INTEGER, FK_EMPRESA INTEGER, TIPO VARCHAR(6),"
                " SEQUENCIA INTEGER, PROTOCOLO VARCHAR(20), DATA TIMESTAMP, XML BLOB SUB_TYPE TEXT,"
                " CONSTRAINT PK_CTE_EVENTO PRIMARY KEY (CODIGO))"));
    });
}

} // namespace core
