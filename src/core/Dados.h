// TDados: the central data module: the one connection, its datasets and the session, and the
// face through which the screens reach the services it holds (key numbering, terminal, rights,
// lookups), the password scrambler and conversion, and the platform helpers every screen uses.
#pragma once

#include "core/Consultas.h"
#include "core/DatasetsDados.h"
#include "core/Direitos.h"
#include "core/Numeracao.h"
#include "core/Sessao.h"
#include "core/TerminalServico.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <type_traits>

namespace core {

class TdmForte;

// Ends an operation without a message (a limit the user meets by trying, like the sixth field
// of a label layout); screens ignore it.
class OperacaoCancelada : public std::exception {
public:
    const char *what() const noexcept override { return "operação cancelada"; }
};

// The columns of VENDAS_PARAMETROS holding passwords the programs must use again (e-mail, the
// certificate's, the consumer receipt's CSC, the proxy's): stored protected (SecretStore.h);
// readers take them through security::readSecret.
inline constexpr const char *kSegredosParametros[] = {"EMAILSENHA", "SENHACERTIFICADO", "TOKEN", "PROXY_SENHA"};

// The session fields (Sessao) are members of the data module, as the screens expect.
class TDados : public ConexaoDados, public DatasetsDados, public core::Sessao {
public:
    TDados();
    ~TDados();
    TDados(const TDados &) = delete;
    TDados &operator=(const TDados &) = delete;

    // Creation: connection parameters from Banco.ini in the program's folder, connect, then the
    // computer name, the companies and the settings row. A failed connect sets vFechaPrograma
    // and raises ConexaoFalhou with the message the user must see; the program then ends.
    void DataModuleCreate();
    // Connects with these parameters (Banco.ini already read); raises ConexaoFalhou.
    void Conecta(const db::ConnectionParams &params);
    // The after-connect handler: converts stored user passwords (CriptografaSenha).
    void ConexaoAfterConnect();

    // Platform helpers.
    static QString Getcomputer();
    static QString GetBuildInfo(const QString &Prog);
    static QString GetLocalIP();
    static void ConfiguraEstilo(const QString &Estilo);
    void Conectado();
    static unsigned ExecuteAndWaitEx(const QString &CommandLine);

    // The services the data module holds; new code takes the one it needs.
    core::Numeracao &numeracao() { return m_numeracao; }
    core::Consultas &consultas() { return m_consultas; }
    core::Direitos &direitos() { return m_direitos; }
    core::TerminalServico &terminal() { return m_terminal; }
    core::Sessao &sessao() { return *this; }

    // Key numbering and document numbers (the key is the column's maximum plus one).
    int Numerador(const QString &Tabela, const QString &Campo, const QString &filtra,
                  const QString &where, const QString &Valor);
    // Inserts a row whose key comes from Numerador: `insere` runs with the number, inside a
    // savepoint; when another terminal took that number first (a key violation, seen once its
    // insert is committed) the savepoint is rolled back and the next free number is tried.
    // Returns the key used. The caller commits, as after any insert.
    int InsereNumerado(const QString &Tabela, const QString &Campo, const std::function<void(int chave)> &insere,
                       const QString &filtra = QStringLiteral("N"), const QString &where = {},
                       const QString &Valor = {});
    int GeraNumeroNFe(int idEmpresa, int idserie);
    // Leaves its result open on qryConsulta, on the first row: the sale screens show its NUMERO
    // in their refusal. Nothing else runs on qryConsulta inside the data module.
    bool checanfce(int Codigo);
    bool VerificaCodigoVenda(int codigo);

    // The reversible scrambler ("C" scramble, "D" unscramble; hexadecimal text). Kept for the
    // values still stored scrambled and for reading old user passwords; see PasswordHash.h.
    static QString Crypt(const QString &Action, const QString &Src);
    // True when `texto` has the form Crypt("C", ...) gives: the start pair, then pairs of
    // upper-case hexadecimal digits.
    static bool EhTextoCrypt(const QString &texto);
    // Converts every user password not yet in the stored (hashed) form.
    void CriptografaSenha();

    // Posts a dataset whose key its beforePost takes: when another terminal committed the same
    // key meanwhile, posts again with the next number.
    void Posta(db::Dataset &ds);

    // This computer's terminal row (created at the first back-office start, its address
    // refreshed at every start) and the company's document-parameter row. Raises base::Error
    // when they cannot be written; start-up reports it and goes on.
    void CriaTerminal();
    void AbreTerminal();
    // Reopens this computer's row and sets FTIpoPDV: DELIVERY, RESTAURANTE or PDV.
    void ChecaPDV();
    void AtualizaTerminal();
    // The program is told to end (vFechaPrograma) with the terminal row recording the company in
    // use. Ending is never refused: a row that cannot be written is said and the end goes on.
    void encerraPrograma();
    void LimpaTerminais();
    void LimpaTEF(const QString &NSU);

    // Screen registry and rights.
    void InserePermissoes(int aTela);
    // Gives every user full rights on the screens of `telasNovas` (TELAS codes the menu
    // registration inserted during this sign-in), and `novoUsuario` (the user the users screen
    // has just created, 0 for none) full rights on every screen. Nothing else is granted: a
    // screen whose rows were all deleted stays without rights.
    void AjustaPermissoes(int novoUsuario = 0, const QSet<int> &telasNovas = {});
    void UpdateTela(const QString &aform);
    void Habilitacoes(const QString &aMenu, const QString &aform);
    void GetComponentes();
    void SetComponentes();
    void Permissoes_NavBar();

    // Working folders next to the executable (idempotent) and the back-fill of the person and
    // product names of documents ("compra", "orcamento", "os", "nfe").
    void CriaPastas();
    void AjustaCamposNovos(const QString &tela);

    // --- Prices, lookups, checks and the WhatsApp outbox (DadosPrecos.cpp, DadosConsultas.cpp,
    // DadosUtil.cpp, DadosMensagens.cpp). ---
    // A purchase's cost (and, with bAjusteCompra, sale price) for a product; the caller commits.
    // Errors reach the caller and leave the caller's other pending work as it was; a final cost of 0 gives
    // margin 0 (no price is derived from a zero cost).
    void AjustaPreco(int produto, int compra, const base::Currency &preco, const base::Currency &venda, bool bAjusteCompra);
    void AjustaCusto(int produto, const base::Currency &compra, const base::Currency &custo);
    // Adds Qtd (negative subtracts) to a product's QTD_ATUAL unless it is a service; the caller commits.
    void AtualizaEstoque(const base::Currency &Qtd, int IdProduto);
    // A binary fraction would reach Currency through its whole units (2.5 as 2): refused when
    // compiling, so the quantity comes as the exact decimal it was read as.
    template <class Q>
        requires std::is_floating_point_v<Q>
    void AtualizaEstoque(Q, int) = delete;
    // Price history: the caller commits (GravaUltimoPreco creates the table when it is missing).
    bool GravaUltimoPreco(int IdProduto, const base::Currency &UltimoPreco);
    bool DeletarUltimoPreco(int IdProduto);
    // The caller commits.
    void AlteraDataPreco(int Codigo);
    // One-value lookups (missing row: empty text, 0 or false); they replace the scratch datasets.
    QString PegaNomePessoa(int id);
    QString buscaemailPessoa(int Codigo);
    int buscacodigoPessoa(const QString &referencia);
    QString BuscaDescricaoProduto(int Codigo);
    QString BuscaDescricaoProdutoBarra(const QString &Codigo);
    int buscacodigoProduto(const QString &sql, const QString &parametro);
    int BuscaCodigoIbge(const QString &cidade, const QString &uf);
    bool BuscaPlanoConta(int Codigo);
    QString BuscarCFOP(const QString &CFOP);
    base::Currency BuscaIcms(const QString &tipo, const QString &UFOrigem, const QString &UFDestino);
    int buscafpg(const QString &tipo);
    int BuscaIntervalo(const QString &tipo);
    int GetIdFormaForAtalho(const QString &sAtalho);
    base::Currency BuscaTaxaCartao(int id);
    base::Currency BuscaValor(int Codigo, const QString &tp);
    QString GetParcelas(int Codigo);
    base::Currency CalculaJuros();
    // The customer picker, installed by the program that has one: it answers the chosen code
    // (0 for none), company and trade name. ConsultaCliente copies them into its arguments and
    // leaves them as they were when there is no picker or it fails.
    std::function<void(int &codigo, QString &razao, QString &fantasia)> SeletorCliente;
    void ConsultaCliente(int &Codigo, QString &Razao, QString &Fantasia);
    // Pure checks and text and number helpers.
    static bool EhNumero(const QString &S);
    static bool EhSoNumero(const QString &fField);
    static bool EhLetra(const QString &S);
    static bool ValidaGTIN(const QString &AGTIN);
    static QString LimpaString(const QString &str);
    static QString Spaces(int C);
    static QString Alinha(const QString &Texto, int Total, bool Lado);
    static QString FormataCPFCNPJ(const QString &Valor);
    static QString BuscaEstadoDesc(const QString &sigla);
    static QString BuscaEstadoSigla(const QString &sigla);
    static void BloqueiaCliente();
    static base::Currency Truncar(const base::Currency &Valor, int casas);
    static base::Currency TBRound(const base::Currency &Value, int Decimals);
    static int DiasAtraso(const QDate &DataVencimento, const QDate &DataAtual, int Carencia);
    // Queues a WhatsApp message for the outside sender; commits. Refuses a phone without area
    // code and number (fewer than ten digits) and texts longer than their columns.
    void InsereMensagemZap(const QString &anexo, const QString &fone, const QString &Mensagem, const QString &MensagemPadrao,
                           const QString &Pessoa, const QString &Empresa, const QString &Origem);
    // --- end of prices, lookups, checks and outbox ---

    // --- Cash book, reversals and bank-slip numbering (DadosCaixa.cpp, DadosBoletoNumeracao.cpp). ---
    // One CAIXA row; no commit: it becomes final with the caller's next commit.
    void InsereCaixa(int Empresa, int IDCR, int FKPLANO, int FKCONTA, int ID_USUARIO, const QString &TIPO_MOVIMENTO,
                     const QString &FPG, const QString &DOC, const QString &HISTORICO, const QString &TRANSFERENCIA,
                     const QString &ECARTAO, const base::Currency &ENTRADA);
    // The writes below join the caller's unit of work and never commit: its owner does.
    void LimpaCaixa(int Codigo);
    // Removes what a sale posted to the money tables and cancels the remittance of each of its
    // receivables, inside the caller's unit of work, which commits it; returns the remittance
    // files to remove (ApagaArquivosRemessa) once it is committed.
    QStringList EstornaFinanceiro(int Codigo);
    static void ApagaArquivosRemessa(const QStringList &arquivos);
    void estornaserial(int idSerial);
    void EstornaEstoque(int Codigo, const base::Currency &QtdAtual, const base::Currency &QtdFiscal, quint16 op);
    void limpaFlagCR(int Codigo);
    void limpaFlagCP(int Codigo);
    // The next slip number; two terminals never get the same one.
    int RetornoNumeroBoleto();
    void UpdateTipoBoleto(int Codigo);
    // The remittance file removed at once and the remittance marked cancelled. Inside a unit of
    // work a caller marks it with cancelaRemessa and removes the files with ApagaArquivosRemessa
    // once the unit is committed, so that a rolled-back unit keeps the file of a remittance that
    // is still active.
    void DeletaRemessa(const QString &Caminho, const QString &Arquivo);
    // The remittance marked cancelled, in the caller's unit of work.
    void cancelaRemessa(const QString &Arquivo);
    // --- end of cash book ---

    // --- Issuing a bank slip through the slip data module (DadosBoleto.cpp). Errors are shown in
    // a box titled "Boleto" (GerarBoleto returns its error in sErro). ---
    static QString SoNumero(const QString &fField);
    void ZerarListaBoleto(TdmForte &dm);
    void CarregarParametrosBoleto(TdmForte &dm);
    // False for an unknown customer or an error; CodBarras is the slip's bar code.
    bool IncluiBoleto(TdmForte &dm, int iCodCliente, const QDate &dtVencimento, const QString &NumDocumento,
                      const base::Currency &rValor, const base::Currency &rVlrJuros, const base::Currency &rVlrDesconto,
                      const base::Currency &rVlrAbatimento, const base::Currency &rPercMulta, const QString &dtJuros,
                      const QString &dtDesconto, const QString &dtAbatimento, const QString &dtProtesto,
                      const QString &sInstrucao01, const QString &sInstrucao02, const QDate &dtEmissao, QString &CodBarras);
    // False with the bank's message when it refused a slip (rejections, an error code or status).
    bool RegistraBoleto(TdmForte &dm);
    void GerarBoleto(TdmForte &dm, QString &sPath, QString &sErro, bool bImprimir);
    void GravarNoGerenciadorBoleto(TdmForte &dm, const QString &sOrigem, const QString &sPath, int iCodCReceber,
                                   int iCodNFeFatura, const QString &CodigoBarras);
    // --- end of bank slips ---

private:
    void ligaEventos();
    void ligaEventosSessao();
    void ligaEventosCadastros();
    void ligaEventosDocumentos();
    void ligaEtiquetas();
    void ligaSituacoes();
    void ligaXmlDetail();
    void ligaCaixa();
    void insereEspelhoTransferencia(db::Dataset &origem);
    void gravaRetornoRegistro(TdmForte &dm);
    void novaEmpresa(db::Dataset &d);
    void novosParametros(db::Dataset &d);
    void novaPessoa(db::Dataset &d);
    void protegeSegredos(db::Dataset &d);
    int empresaAtual();
    void numera(db::Dataset &ds, const QString &tabela);
    void numeraInsercao(db::Query &ds, const QString &tabela);
    void comitaApos(std::initializer_list<db::Query *> datasets, bool tambemExclusao = false);
    void preencheNomes(const QStringList &leitura, const QString &atualizacao);
    QHash<QString, QString> m_segredosLidos; // the secrets as the current edit of qryConfig found them
    core::Numeracao m_numeracao{Conexao};
    core::Consultas m_consultas{Conexao};
    core::Direitos m_direitos{Conexao, *this, qryTelas, qryUsuarios, qryPermissoesBotao};
    core::TerminalServico m_terminal{Conexao, *this, qryTerminal, qryConfig, qryEmpresa};
};

// The program's one data module, created by the program block.
extern TDados *Dados;

} // namespace core
