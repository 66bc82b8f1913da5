// The company form: the row's defaults and checks, the lookups, the default taxes per taxation
// kind and the credentials kept protected.
#include "registry/Empresa.h"

#include "core/CamposDataset.h"
#include "core/Dados.h"
#include "registry/ValidaDocumento.h"

#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/base/Text.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/security/SecretStore.h"

#include <QFile>

namespace registry {

using core::campo;

namespace {

// Edits one EMPRESA row along with the parameters switch and the default taxes, which live in
// queries shared through TDados. FormCreate loads the lookups and the switch, novo() or edita()
// opens the row and reads its credentials, and FormShow comes last because it takes the PIX key
// from that row. The handlers then change fields of the open row, until cxGravarClick checks and
// stores them in one transaction or CxSairClick cancels them. PageControl3Change stands apart: it
// commits the starting tax rows by itself.
const QString kJuridica = QStringLiteral("JURÍDICA");
const QString kFisica = QStringLiteral("FÍSICA");

struct Codigo {
    const char *codigo;
    const char *descricao;
};

// The national code tables the default-tax fields take.
const Codigo kCst[] = {
    {"000", "Tributada integralmente"},
    {"010", "Tributada e com cobrança do ICMS por substituição tributária"},
    {"020", "Com redução de base de cálculo"},
    {"030", "Isenta ou não tributada e com cobrança do ICMS por substituição tributária"},
    {"040", "Isenta"},
    {"041", "Não tributada"},
    {"050", "Suspensão"},
    {"051", "Diferimento"},
    {"060", "ICMS cobrado anteriormente por substituição tributária"},
    {"070", "Com redução de base de cálculo e cobrança do ICMS por substituição tributária"},
    {"090", "Outras"},
};
const Codigo kCsosn[] = {
    {"101", "Tributada pelo Simples Nacional com permissão de crédito"},
    {"102", "Tributada pelo Simples Nacional sem permissão de crédito"},
    {"103", "Isenção do ICMS no Simples Nacional para faixa de receita bruta"},
    {"201", "Tributada pelo Simples Nacional com permissão de crédito e com cobrança do ICMS por substituição tributária"},
    {"202", "Tributada pelo Simples Nacional sem permissão de crédito e com cobrança do ICMS por substituição tributária"},
    {"203", "Isenção do ICMS no Simples Nacional para faixa de receita bruta e com cobrança do ICMS por substituição tributária"},
    {"300", "Imune"},
    {"400", "Não tributada pelo Simples Nacional"},
    {"500", "ICMS cobrado anteriormente por substituição tributária (substituído) ou por antecipação"},
    {"900", "Outros"},
};
// These codes have two characters where the other two tables have three, which is the difference
// confereCodigo tests. The tables themselves only feed the message.
const Codigo kIpi[] = {
    {"00", "Entrada com recuperação de crédito"},
    {"01", "Entrada tributada com alíquota zero"},
    {"02", "Entrada isenta"},
    {"03", "Entrada não-tributada"},
    {"04", "Entrada imune"},
    {"05", "Entrada com suspensão"},
    {"49", "Outras entradas"},
    {"50", "Saída tributada"},
    {"51", "Saída tributada com alíquota zero"},
    {"52", "Saída isenta"},
    {"53", "Saída não-tributada"},
    {"54", "Saída imune"},
    {"55", "Saída com suspensão"},
    {"99", "Outras saídas"},
};

// The array size is deduced, so a table can grow without a count to maintain. Titles and
// descriptions hold accents and are read as UTF-8; the codes are plain digits. A line comes out as
// "041 - Não tributada".
template <size_t N>
QString lista(const char *titulo, const char *segue, const Codigo (&codigos)[N])
{
    QString texto = QString::fromUtf8(titulo) + QLatin1Char('\n') + QString::fromUtf8(segue);
    for (const Codigo &c : codigos)
        texto += QLatin1Char('\n') + QLatin1String(c.codigo) + QStringLiteral(" - ") + QString::fromUtf8(c.descricao);
    return texto;
}

// The four taxation kinds every company gets the first time its default taxes are opened.
const Codigo kTiposTributacao[] = {{"T", "TRIBUTADO"}, {"F", "SUBSTITUIÇÃO TRIBUTARIA"}, {"I", "ISENTO"}, {"N", "NÃO TRIBUTADO"}};

void poe(db::Dataset &d, std::initializer_list<const char *> colunas, const QVariant &valor)
{
    for (const char *c : colunas)
        campo(d, c).setValue(valor);
}

} // namespace

TfrmEmpresa::TfrmEmpresa(core::TDados &dados) : qryEmpresa(dados.Conexao), m_dados(dados)
{
    qryEmpresa.setSql(QStringLiteral("select * from EMPRESA where CODIGO = :cod"));
    qryEmpresa.setUpdateTable(QStringLiteral("EMPRESA"));
    // The defaults are filled through the new-record event, so novo() has only the code left to
    // write.
    qryEmpresa.onNewRecord = [this](db::Dataset &d) { novaEmpresa(d); };
    qryEmpresa.beforePost = [](db::Dataset &d) {
        // A code typed with its punctuation by an older program is stored as its characters alone.
        if (d.state() == db::DatasetState::Edit)
            campo(d, "CNPJ").setAsString(semPontuacao(campo(d, "CNPJ").asString()));
    };
    // The length counts punctuation too: "4711302" has 7 characters and passes, while "4711-3/02"
    // has 9 and is refused.
    qryEmpresa.fieldEvents(QStringLiteral("CNAE")).onValidate = [](db::Field &f) {
        // Blank is left to the save's required check (a physical person may have none).
        if (!f.asString().isEmpty() && f.asString().size() != 7)
            throw base::Error(QStringLiteral("Tamanho do CNAE inválido!"));
    };
}

// Both leCredenciais and gravaCredenciais walk this list, so a column added here is read and
// stored protected without further code. Each name must be a column of EMPRESA.
const QStringList &TfrmEmpresa::credenciais()
{
    static const QStringList colunas = {QStringLiteral("BASICTOKEN_BB"), QStringLiteral("APPKEY_BB"),
                                        QStringLiteral("CLIENTID_BB"), QStringLiteral("CLIENTSECRET_BB"),
                                        QStringLiteral("ACCESSTOKEN_MERCADOPAGO"), QStringLiteral("TOKEN_COSMOS")};
    return colunas;
}

void TfrmEmpresa::abre(int codigo)
{
    qryEmpresa.close();
    qryEmpresa.paramByName(QStringLiteral("cod")).setAsInteger(codigo);
    qryEmpresa.open();
}

void TfrmEmpresa::novo(int codigo)
{
    // The code -1 serves to open the query without loading a company, so that the append has the
    // table's columns to work on.
    abre(-1);
    qryEmpresa.append();
    campo(qryEmpresa, "CODIGO").setAsInteger(codigo);
    // On a new row this mainly empties the map, so credentials of a company opened before do not
    // carry over.
    leCredenciais();
}

void TfrmEmpresa::edita(int codigo)
{
    abre(codigo);
    // A company deleted in the meantime stops here, before edit() and the credentials work on an
    // empty dataset.
    if (qryEmpresa.isEmpty())
        throw base::Error(QStringLiteral("Empresa %1 não encontrada.").arg(codigo));
    qryEmpresa.edit();
    leCredenciais();
}

void TfrmEmpresa::novaEmpresa(db::Dataset &d)
{
    campo(d, "FUNDACAO").setAsDateTime(base::Clock::now());
    poe(d, {"USU_CAD", "USU_ATU"}, 0);
    poe(d, {"CRT", "ID_CAIXA_GERAL", "EMPRESA_PADRAO", "N_INICIAL_NFE", "NFE_SERIE", "PRAZO_MAXIMO", "COD_FPG_DINHEIRO",
            "LIMITE_DIARIO", "N_INICIAL_NFCE"}, 1);
    poe(d, {"ID_PLANO_VENDA"}, 2);
    poe(d, {"ID_PLANO_TRANSFERENCIA_C"}, 3);
    poe(d, {"ID_PLANO_TRANSFERENCIA_D"}, 4);
    poe(d, {"ID_PLANO_TAXA_CARTAO"}, 8);
    poe(d, {"ID_PLANO_CONTA_DEVOLUCAO"}, 9);
    poe(d, {"ID_PLA_CONTA_FICHA_CLI"}, 10);
    poe(d, {"ID_PLANO_CONTA_RETIRADA"}, 11);
    poe(d, {"ID_PLANO_ABERTURA"}, 14);
    poe(d, {"ID_PLANO_COMPRA"}, 15);
    poe(d, {"ID_PLANO_BOLETO"}, 16);
    poe(d, {"CODIGO_PAIS"}, 1058);
    poe(d, {"ULTIMONSU"}, QStringLiteral("0"));
    poe(d, {"CARENCIA_JUROS"}, 0);
    for (const char *c : {"JUROS_DIA", "DESCONTO_MAXIMO", "LUCRO_PADRAO", "ALIQ_ICMS", "ALIQ_ICMS_EXTERNO", "ALIQ_PIS",
                          "ALIQ_COF", "ALIQ_IPI", "DIFAL_ORIGEM"})
        campo(d, c).setAsCurrency(base::Currency());
    // DIFAL_DESTINO is kept out of the zero loop above because it is the one share that does not
    // start at zero.
    campo(d, "DIFAL_DESTINO").setAsCurrency(base::Currency::fromUnits(100));
    // Switches are stored as the letters S and N, the way FormCreate reads GERA_FI_ES. A column
    // missing from both lists gets no value here.
    poe(d, {"TABELA_PRECO", "CAIXA_RAPIDO", "HABILITA_ACRESCIMO", "HABILITA_DESCONTO_PDV", "CHECA_LIMITE", "EXCLUI_PDV",
            "BLOQUEAR_PRECO", "SEGUNDA_VIA_NFCE", "ENVIAR_EMAIL_NFE", "PUXA_CFOP_PRODUTO", "RECOLHE_FCP",
            "RESPONSAVEL_TECNICO", "INFORMAR_GTIN", "TRANSPORTADORA", "BLOQUEAR_ESTOQUE_NEGATIVO", "DESCONTO_PROD_PROMO",
            "LANCAR_CARTAO_CR", "MULTI_IDIOMA", "REPLICAR_DADOS", "EXIBE_F3", "EXIBE_F4", "RECIBO_VIAS", "CAIXA_UNICO",
            "LANCAR_CARTAO_CREDITO", "VENDA_SEMENTE", "PESQUISA_REFERENCIA", "RESTAURANTE", "FARMACIA", "LOJA_ROUPA"},
        QStringLiteral("N"));
    poe(d, {"EXIBE_RESUMO_CAIXA", "CHECA_ESTOQUE_FISCAL", "PAGAMENTO_DINHEIRO", "PESQUISA_POR_PARTE", "USA_PDV", "IMP_F5",
            "IMP_F6", "MOSTRA_RESUMO_CAIXA"},
        QStringLiteral("S"));
    poe(d, {"CFOP"}, QStringLiteral("5102"));
    // The starting codes must fit the tables above: 041 is "Não tributada" in kCst, 102 is in
    // kCsosn, and the IPI code 53 below is "Saída não-tributada" in kIpi.
    poe(d, {"CST_ICMS", "CST_EXTERNO"}, QStringLiteral("041"));
    poe(d, {"CSOSN", "CSOSN_EXTERNO"}, QStringLiteral("102"));
    poe(d, {"CFOP_EXTERNO"}, QStringLiteral("6102"));
    poe(d, {"CST_ENTRADA", "CST_SAIDA"}, QStringLiteral("07"));
    poe(d, {"CST_IPI"}, QStringLiteral("53"));
    poe(d, {"OBS_CARNE"}, QStringLiteral("OBRIGADO PELA PREFERÊNCIA!"));
}

void TfrmEmpresa::FormCreate()
{
    pagina = 0;
    core::reabre(m_dados.qryCidade);
    core::reabre(m_dados.qryPaises);
    db::Query &parametros = m_dados.qryConfig;
    parametros.close();
    // The parameters belong to the logged-in company, which may differ from the one being edited.
    parametros.paramByName(QStringLiteral("ID")).setAsInteger(m_dados.idEmpresa);
    parametros.open();
    m_geraFiEs = !parametros.isEmpty() && campo(parametros, "GERA_FI_ES").asString() == QLatin1String("S");
    // The value as read is kept beside the edited one, so the save writes the parameters row only
    // when the switch changed.
    m_geraFiEsLido = m_geraFiEs;
}

void TfrmEmpresa::FormShow()
{
    foco = QStringLiteral("TIPO");
    edtChavePIX = qryEmpresa.active() ? texto("CHAVE_PIX") : QString();
}

QString TfrmEmpresa::texto(const char *coluna)
{
    return campo(qryEmpresa, coluna).asString();
}

void TfrmEmpresa::leCredenciais()
{
    // The map is emptied first, so that it holds the credentials of the current row alone.
    m_credenciais.clear();
    for (const QString &c : credenciais())
        m_credenciais[c] = security::readSecret(qryEmpresa.fieldByName(c).asString());
}

void TfrmEmpresa::gravaCredenciais()
{
    for (const QString &c : credenciais()) {
        const QString valor = m_credenciais.value(c).trimmed();
        // A blank credential is stored as empty text, not as a protected empty value. The row must
        // be in insert or edit here, and the caller posts it.
        qryEmpresa.fieldByName(c).setAsString(valor.isEmpty() ? QString() : security::protectSecret(valor));
    }
}

bool TfrmEmpresa::obrigatorio(const char *coluna, const char *mensagem, const char *controle)
{
    if (!texto(coluna).trimmed().isEmpty())
        return true;
    ui::dialogs().information(QString::fromUtf8(mensagem));
    pagina = 0;
    // The control is named only where the focus goes to something other than the column itself, as
    // with CIDADE, whose list is cbCidade.
    foco = QLatin1String(controle ? controle : coluna);
    return false;
}

void TfrmEmpresa::confereDocumentos()
{
    // Every document is checked: no built-in number passes without it.
    const QString cnpj = texto("CNPJ");
    // The CNPJ column holds the CPF of a physical person. Any other TIPO is checked as a company.
    const bool fisica = texto("TIPO") == kFisica;
    QString erro = validaDocumento(fisica ? Documento::CPF : Documento::CNPJ, cnpj);
    // The state registration is optional, so it is checked only when filled in, and only once the
    // CNPJ has passed. Its rules differ per state, hence the UF.
    if (erro.isEmpty() && !fisica && !texto("IE").trimmed().isEmpty())
        erro = validaDocumento(Documento::IE, texto("IE"), texto("UF"));
    // Unlike obrigatorio, which shows a message and answers false, this raises. It happens before
    // the save opens its transaction, so nothing has been written yet.
    if (!erro.isEmpty())
        throw base::Error(erro);
}

bool TfrmEmpresa::cxGravarClick()
{
    pagina = 0;
    foco = QStringLiteral("TIPO");
    if (!core::editando(qryEmpresa))
        return false;
    // A blank edit leaves CHAVE_PIX as the row already has it.
    if (!edtChavePIX.trimmed().isEmpty())
        campo(qryEmpresa, "CHAVE_PIX").setAsString(edtChavePIX.trimmed());
    const bool juridica = texto("TIPO") == kJuridica;
    // The chain stops at the first blank field, so the user gets one message at a time with the
    // focus on that field. CNAE is asked only of a JURÍDICA company.
    if (!obrigatorio("RAZAO", "Digite o Nome ou Razão Social!") || !obrigatorio("FANTASIA", "Digite o Apelido ou Nome Fantasia!")
        || !obrigatorio("ENDERECO", "Digite o Endereço!") || !obrigatorio("NUMERO", "Digite o Número do endereço!")
        || !obrigatorio("BAIRRO", "Digite o Bairro!") || !obrigatorio("CIDADE", "Digite o Cidade!", "cbCidade")
        || !obrigatorio("CNPJ", "Digite o CPF ou CNPJ!") || !obrigatorio("FONE", "Digite o Telefone!")
        || (juridica && !obrigatorio("CNAE", "Digite o CNAE!")))
        return false;
    confereDocumentos();
    // The company row, the parameters switch and the default-tax row go in together: a refusal
    // of any of them leaves nothing stored and the screen in edit.
    {
        // The guard lives until the end of this block: leaving it without commit(), as an
        // exception from any post does, undoes what was posted.
        db::Transaction unidade(m_dados.Conexao);
        // The credentials enter the row only now, after every check and just before the post that
        // stores them.
        gravaCredenciais();
        qryEmpresa.post();
        db::Query &parametros = m_dados.qryConfig;
        if (m_geraFiEs != m_geraFiEsLido && parametros.active() && !parametros.isEmpty()) {
            parametros.edit();
            campo(parametros, "GERA_FI_ES").setAsString(m_geraFiEs ? QStringLiteral("S") : QStringLiteral("N"));
            parametros.post();
        }
        // The tax row is posted only when a change is pending; the tax page may never have been
        // opened.
        if (core::editando(m_dados.qryProdImpPadrao))
            m_dados.qryProdImpPadrao.post();
        unidade.commit();
    }
    // This waits for the commit. After a failed save the two values still differ, so the next
    // attempt writes the switch again.
    m_geraFiEsLido = m_geraFiEs;
    core::reabre(m_dados.qryEmpresa);
    // Reopening loses the position in the shared company query, and the form may have edited
    // another company, so the cursor is put back on the logged-in one.
    m_dados.qryEmpresa.locate(QStringLiteral("CODIGO"), m_dados.idEmpresa);
    return true;
}

bool TfrmEmpresa::CxSairClick()
{
    if (!ui::dialogs().question(QStringLiteral("Deseja Sair da Tela?"), QStringLiteral("Confirmação")))
        return false;
    if (core::editando(qryEmpresa))
        qryEmpresa.cancel();
    // The tax query is shared and outlives this form, so a change left pending would still be
    // there for its next user.
    if (core::editando(m_dados.qryProdImpPadrao))
        m_dados.qryProdImpPadrao.cancel();
    return true;
}

void TfrmEmpresa::DBEdit6Exit()
{
    // Only a blank trade name is filled; one already typed stays.
    if (core::editando(qryEmpresa) && texto("FANTASIA").trimmed().isEmpty())
        campo(qryEmpresa, "FANTASIA").setAsString(texto("RAZAO"));
}

void TfrmEmpresa::BitBtn1Click()
{
    if (texto("TIPO") != kJuridica) {
        ui::dialogs().information(QStringLiteral("Não é possivel buscar informações de pessoas físicas!"));
        return;
    }
    // The number is validated before the lookup, so a mistyped one raises here without a request
    // being made.
    const QString erro = validaDocumento(Documento::CNPJ, texto("CNPJ"));
    if (!erro.isEmpty())
        throw base::Error(erro);
    if (!core::editando(qryEmpresa))
        qryEmpresa.edit();
    // The result object is kept between lookups, so it is emptied first to keep an earlier
    // company's data out of this row.
    rotinas.Pessoa.Clear();
    // A failed lookup was told to the user and copies nothing.
    if (!rotinas.BuscaCNPJ(semPontuacao(texto("CNPJ"))))
        return;
    const TPessoa &p = rotinas.Pessoa;
    poeTexto(qryEmpresa, QStringLiteral("RAZAO"), p.razao);
    poeTexto(qryEmpresa, QStringLiteral("FANTASIA"), p.fantasia);
    poeTexto(qryEmpresa, QStringLiteral("ENDERECO"), p.logradouro);
    poeTexto(qryEmpresa, QStringLiteral("NUMERO"), p.numero);
    poeTexto(qryEmpresa, QStringLiteral("BAIRRO"), p.bairro);
    poeTexto(qryEmpresa, QStringLiteral("CIDADE"), p.municipio);
    poeTexto(qryEmpresa, QStringLiteral("UF"), p.uf);
    poeTexto(qryEmpresa, QStringLiteral("CEP"), semPontuacao(p.cep));
    poeTexto(qryEmpresa, QStringLiteral("EMAIL"), p.email);
    // The city code is looked up from the name and state just copied, so it must come after both.
    campo(qryEmpresa, "ID_CIDADE").setAsInteger(m_dados.BuscaCodigoIbge(texto("CIDADE"), texto("UF")));
    // The value has to meet the constructor's CNAE rule: empty or exactly 7 characters.
    campo(qryEmpresa, "CNAE").setAsString(p.cnae);
    poeTexto(qryEmpresa, QStringLiteral("COMPLEMENTO"), p.complemento);
    // The telephone is cut to its first 30 characters.
    campo(qryEmpresa, "FONE").setAsString(p.telefone.left(30));
    poeTexto(qryEmpresa, QStringLiteral("RESPONSAVEL_EMPRESA"), p.socioAdministrador);
    // The postal-code lookup goes last, so when it finds an address its street, district, city and
    // state replace those of the register. The number is not touched.
    BitBtn2Click(texto("CEP"));
}

void TfrmEmpresa::BitBtn2Click(const QString &cep)
{
    // With no address found the method ends before edit(), and the row keeps its values and state.
    const auto enderecos = rotinas.BuscaCEP(net::WebServiceCep::ViaCep, cep);
    if (!enderecos || enderecos->isEmpty())
        return;
    if (!core::editando(qryEmpresa))
        qryEmpresa.edit();
    // When several addresses come back, the first one is used.
    const net::EnderecoCep &e = enderecos->first();
    poeTexto(qryEmpresa, QStringLiteral("ENDERECO"), e.enderecoCompleto());
    poeTexto(qryEmpresa, QStringLiteral("BAIRRO"), e.bairro);
    poeTexto(qryEmpresa, QStringLiteral("CIDADE"), e.municipio);
    poeTexto(qryEmpresa, QStringLiteral("UF"), e.uf);
    bool ok = false;
    const int ibge = e.ibge.trimmed().toInt(&ok);
    // A city code that is missing or not a number is stored as 0.
    campo(qryEmpresa, "ID_CIDADE").setAsInteger(ok ? ibge : 0);
}

void TfrmEmpresa::cbCidadeExit(int idCidade)
{
    if (!core::editando(qryEmpresa))
        return;
    db::Query &cidades = m_dados.qryCidade;
    if (!cidades.active())
        cidades.open();
    // An id that is not in the list changes nothing, so the row keeps its former city.
    if (!cidades.locate(QStringLiteral("CODIGO"), idCidade))
        return;
    // The four columns are filled from the same lookup row, so the city's code and name always
    // agree with its state.
    campo(qryEmpresa, "ID_CIDADE").setAsInteger(idCidade);
    campo(qryEmpresa, "CIDADE").setAsString(campo(cidades, "DESCRICAO").asString());
    campo(qryEmpresa, "ID_UF").setAsInteger(campo(cidades, "CODUF").asInteger());
    campo(qryEmpresa, "UF").setAsString(campo(cidades, "UF").asString());
}

void TfrmEmpresa::DBImage1Click(const QString &arquivo)
{
    QFile f(arquivo);
    // The file is opened before the row is touched: a cancelled choice or an unreadable file does
    // not put the row in edit.
    if (arquivo.isEmpty() || !f.open(QIODevice::ReadOnly))
        return;
    if (!core::editando(qryEmpresa))
        qryEmpresa.edit();
    campo(qryEmpresa, "LOGOMARCA").setAsBytes(f.readAll());
}

void TfrmEmpresa::Button1Click()
{
    if (!core::editando(qryEmpresa))
        qryEmpresa.edit();
    // The logo is cleared in the row only; the table keeps it until the save, and leaving the
    // screen cancels the change.
    campo(qryEmpresa, "LOGOMARCA").clear();
}

QString TfrmEmpresa::mensagemCodigo(const QString &coluna)
{
    // The prefix covers both CSOSN_DENTRO and CSOSN_FORA. A column that is neither CSOSN nor
    // CSTIPI falls through to the CST list.
    if (coluna.startsWith(QLatin1String("CSOSN")))
        return lista("CSOSN Inválido.", "Segue a lista de CSOSNs válidos", kCsosn);
    if (coluna == QLatin1String("CSTIPI"))
        return lista("IPI Inválido.", "Segue a lista de IPIs válidos", kIpi);
    return lista("CST Inválido.", "Segue a lista de CSTs válidos", kCst);
}

bool TfrmEmpresa::confereCodigo(const QString &coluna)
{
    db::Field &f = m_dados.qryProdImpPadrao.fieldByName(coluna);
    const QString valor = f.asString();
    // Only the length is compared: "41" in CST_DENTRO has 2 characters instead of 3, so it is
    // refused and emptied, while "041" passes. An empty field passes too, so the user can leave it
    // blank.
    const int tamanho = coluna == QLatin1String("CSTIPI") ? 2 : 3;
    if (valor.isEmpty() || valor.size() == tamanho)
        return true;
    ui::dialogs().information(mensagemCodigo(coluna));
    f.clear();
    foco = coluna;
    return false;
}

void TfrmEmpresa::PageControl3Change()
{
    const int empresa = int(campo(qryEmpresa, "CODIGO").asInteger());
    db::Query &padrao = m_dados.qryProdImpPadrao;
    padrao.close();
    padrao.paramByName(QStringLiteral("EMPRESA")).setAsInteger(empresa);
    padrao.open();
    // Rows are created only when the company has none, so opening the page again shows the
    // existing ones unchanged.
    if (padrao.isEmpty()) {
        try {
            // The four rows go in together or not at all. A partial set would count as not empty
            // on the next visit and would never be completed.
            db::Transaction unidade(m_dados.Conexao);
            int codigo = 0;
            for (const Codigo &t : kTiposTributacao) {
                padrao.append();
                campo(padrao, "CODIGO").setAsInteger(++codigo);
                campo(padrao, "SIGLA").setAsString(QLatin1String(t.codigo));
                campo(padrao, "DESCRICAO").setAsString(QString::fromUtf8(t.descricao));
                campo(padrao, "EMPRESA").setAsInteger(empresa);
                padrao.post();
            }
            unidade.commit();
        } catch (...) {
            core::reabre(padrao); // the rows the guard undid must not stay in the grid
            throw;
        }
        // The appends leave the cursor on the last kind, so it is moved back to the first.
        padrao.first();
    }
    foco = QStringLiteral("gridImpostos");
}

// Type 0 takes digits only and type 1 relies on its mask instead. Any other value, including an
// unknown one, gets the wide edit with free text.
EntradaChavePix TfrmEmpresa::DBRadioGroup4Change(int tipo)
{
    switch (tipo) {
    case 0:
        return {200, {}, true};
    case 1:
        return {170, QStringLiteral("!\\(99\\) 99999-9999;1;_"), false};
    default:
        return {450, {}, false};
    }
}

bool TfrmEmpresa::digitoAceito(QChar c)
{
    // The control keys are let through along with the digits; otherwise the user could not erase,
    // move on or leave with the keyboard.
    return c.isDigit() || c == u'\b' || c == u'\t' || c == u'\r' || c == u'\x1b';
}

} // namespace registry
