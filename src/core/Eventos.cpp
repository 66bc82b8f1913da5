// Handlers of the shared datasets: new-row defaults, keys taken at post, commits after writes,
// derived display fields and the links between datasets.
#include "core/Dados.h"

#include "core/CamposDataset.h"
#include "documents/dfe/Configuracoes.h"
#include "platform/security/SecretStore.h"

#include "platform/base/Clock.h"
#include "platform/base/Format.h"
#include "platform/base/Paths.h"

namespace core {

using core::campo;
using core::editando;
using core::reabre;

namespace {

// The literals in this source are UTF-8, so fromUtf8 keeps accented defaults such as "OBRIGADO
// PELA PREFERÊNCIA!" intact; fromLatin1 would store two wrong characters for each accented letter.
void poeTexto(db::Dataset &ds, std::initializer_list<const char *> nomes, const char *valor)
{
    for (const char *n : nomes)
        campo(ds, n).setAsString(QString::fromUtf8(valor));
}

void poeInteiro(db::Dataset &ds, std::initializer_list<const char *> nomes, qint64 valor)
{
    for (const char *n : nomes)
        campo(ds, n).setAsInteger(valor);
}

} // namespace

int TDados::empresaAtual()
{
    // The namespace is spelled out because the plain name would find this member, which takes no
    // argument, instead of the free function that reads the company from the dataset.
    return core::empresaAtual(qryEmpresa);
}

// Fills the dataset's single beforePost slot, so a dataset that needs more work at post writes its
// own handler and calls numera there, as qryPessoas does. Edits of existing rows pass through with
// their key unchanged.
void TDados::numeraInsercao(db::Query &ds, const QString &tabela)
{
    // The table name is captured by value because the handler runs long after this call has
    // returned.
    ds.beforePost = [this, tabela](db::Dataset &d) {
        if (d.state() == db::DatasetState::Insert)
            numera(d, tabela);
    };
}

void TDados::comitaApos(std::initializer_list<db::Query *> datasets, bool tambemExclusao)
{
    for (db::Query *q : datasets) {
        // The commit acts on the shared connection, not on one dataset: whatever else is pending
        // on Conexao is made permanent with this row.
        q->afterPost = [this](db::Dataset &) { Conexao.commit(); };
        if (tambemExclusao)
            q->afterDelete = [this](db::Dataset &) { Conexao.commit(); };
    }
}

void TDados::ligaEventos()
{
    ligaEventosSessao();
    ligaEventosCadastros();
    ligaEventosDocumentos();
    ligaCaixa();
}

void TDados::ligaEventosSessao()
{
    qryEmpresa.onNewRecord = [this](db::Dataset &d) { novaEmpresa(d); };
    // ID_UF follows VIRTUAL_ID_UF at every post, so the 31 that novaEmpresa puts in a new row
    // lasts only until the row is posted.
    qryEmpresa.beforePost = [](db::Dataset &d) { campo(d, "ID_UF").setValue(campo(d, "VIRTUAL_ID_UF").value()); };

    qryConfig.onNewRecord = [this](db::Dataset &d) { novosParametros(d); };
    // Keeps the secrets as the row held them before the edit. protegeSegredos compares against
    // this copy at post to tell a newly typed secret from an old one.
    qryConfig.beforeEdit = [this](db::Dataset &d) {
        for (const char *c : kSegredosParametros)
            m_segredosLidos[QString::fromLatin1(c)] = campo(d, c).asString();
    };
    qryConfig.beforePost = [this](db::Dataset &d) { protegeSegredos(d); };
    qryConfig.beforeDelete = [this](db::Dataset &) { Conexao.commit(); };
    // Inside this handler `campo` is the field being validated and hides the function of the same
    // name. Spaces around the code do not count: " 1234567 " has seven characters and is refused,
    // and so is a blank code.
    qryConfig.fieldEvents(QStringLiteral("CODIGO_ATIVACAO")).onValidate = [](db::Field &campo) {
        if (campo.asString().trimmed().size() < 8)
            throw base::Error(QStringLiteral("Tamanho do código de ativação não pode ter menos de oito caracteres!"));
    };

    // Only the server's address reaches the session; the web-app user, password and database
    // stay scrambled in the row until the web-app connection itself reads them.
    qryParametro.beforeEdit = [this](db::Dataset &d) { ServidorAPP = campo(d, "SERVIDOR_APP").asString(); };
    comitaApos({&qryParametro, &qryVersao}, true);

    qryTerminal.onNewRecord = [this](db::Dataset &d) {
        campo(d, "EMPRESA").setAsInteger(empresaAtual());
        for (const char *m : {"MARGEM_ESQUERDA", "MARGEM_DIREITA", "MARGEM_INFERIOR", "MARGEM_SUPERIOR"})
            campo(d, m).setAsCurrency(base::Currency::fromString(QStringLiteral("0,7")));
        poeInteiro(d, {"LARGURA_BOBINA"}, 302);
        poeInteiro(d, {"TAMANHO_FONTE"}, 8);
        poeTexto(d, {"LINHAS_ENTRE_CUPOM"}, "5");
        poeTexto(d, {"ESPACO_ENTRE_LINHAS"}, "0");
    };
    comitaApos({&qryPermissoes, &qryTelas}, true);
}

// Runs as qryConfig's beforePost, while the row can still be changed, so what reaches the database
// is already the protected text.
void TDados::protegeSegredos(db::Dataset &d)
{
    // A secret is stored encrypted (SecretStore.h): a typed one (changed since the edit began) as
    // typed, one an older program left scrambled or in clear text once it is read back; a value
    // already encrypted is stored as it is, so a post that did not touch it keeps it unchanged.
    for (const char *c : kSegredosParametros) {
        const QString nome = QString::fromLatin1(c);
        db::Field &segredo = campo(d, c);
        const QString valor = segredo.asString();
        // An inserted row has no earlier value of its own, and the copy may belong to another row,
        // so its secrets count as typed. In an edit, a clear "abc" left alone goes through
        // readSecret first, while "abc" replaced by "xyz" is protected exactly as "xyz".
        const bool mudou = d.state() == db::DatasetState::Insert || valor != m_segredosLidos.value(nome);
        // An empty secret stays empty, so clearing the field really removes it. The test for an
        // already protected value prevents a second layer of encryption on the next post.
        if (!valor.isEmpty() && !security::isProtectedSecret(valor))
            segredo.setAsString(security::protectSecret(mudou ? valor : security::readSecret(valor)));
        // The copy now holds the stored form, so a later post compares against what the row
        // contains and not against the text that was typed.
        m_segredosLidos[nome] = segredo.asString();
    }
}

// Runs when the row is created, before the user types anything: these are starting values that the
// screen may change until the post. Columns are grouped by the value they share, so giving one a
// different default means taking it out of its list.
void TDados::novaEmpresa(db::Dataset &d)
{
    poeInteiro(d, {"ID_UF"}, 31);
    poeInteiro(d, {"ID_CIDADE"}, 3170206);
    campo(d, "FUNDACAO").setAsDateTime(base::Clock::now());
    poeInteiro(d, {"USU_CAD", "USU_ATU"}, 0);
    poeInteiro(d, {"CRT", "ID_CAIXA_GERAL", "LIMITE_DIARIO", "PRAZO_MAXIMO", "N_INICIAL_NFCE", "N_INICIAL_NFE", "EMPRESA_PADRAO"}, 1);
    poeInteiro(d, {"ID_PLANO_TRANSFERENCIA_C"}, 3);
    poeInteiro(d, {"ID_PLANO_TRANSFERENCIA_D"}, 4);
    poeInteiro(d, {"ID_PLANO_VENDA"}, 2);
    poeInteiro(d, {"ID_PLANO_CONTA_DEVOLUCAO"}, 9);
    poeInteiro(d, {"ID_PLA_CONTA_FICHA_CLI"}, 10);
    poeInteiro(d, {"ID_PLANO_CONTA_RETIRADA"}, 11);
    poeInteiro(d, {"ID_PLANO_TAXA_CARTAO"}, 8);
    poeTexto(d, {"BLOQUEAR_ESTOQUE_NEGATIVO", "IMP_F5", "IMP_F6", "MOSTRA_RESUMO_CAIXA", "EXIBE_RESUMO_CAIXA", "USA_PDV",
                 "CHECA_ESTOQUE_FISCAL", "CAIXA_RAPIDO"}, "S");
    poeTexto(d, {"RECIBO_VIAS", "RECOLHE_FCP", "CAIXA_UNICO", "BLOQUEAR_PRECO", "ENVIAR_EMAIL_NFE", "LANCAR_CARTAO_CREDITO",
                 "TABELA_PRECO", "EXCLUI_PDV", "DESCONTO_PROD_PROMO", "TRANSPORTADORA", "VENDA_SEMENTE", "INFORMAR_GTIN"}, "N");
    poeTexto(d, {"OBSFISCO"}, "I - \"DOCUMENTO EMITIDO POR ME OU EPP OPTANTE PELO SIMPLES NACIONAL\"; e II - \"NÃO GERA DIREITO A CRÉDITO FISCAL DE ISS E DE IPI\".");
    poeTexto(d, {"CFOP"}, "5102");
    poeTexto(d, {"CSOSN"}, "102");
    poeTexto(d, {"CST_ICMS"}, "041");
    poeTexto(d, {"CST_ENTRADA", "CST_SAIDA"}, "07");
    poeTexto(d, {"CST_IPI"}, "53");
    // A default Currency is zero; writing it makes the rates start at 0 and not at null.
    for (const char *a : {"ALIQ_PIS", "ALIQ_COF", "ALIQ_IPI", "ALIQ_ICMS"})
        campo(d, a).setAsCurrency(base::Currency());
    poeTexto(d, {"OBS_CARNE"}, "OBRIGADO PELA PREFERÊNCIA!");
}

void TDados::novosParametros(db::Dataset &d)
{
    campo(d, "EMPRESA").setAsInteger(empresaAtual());
    // Reading UF needs an open company dataset with a row. Without one the new settings keep an
    // empty UF and the remaining defaults are still filled in.
    if (qryEmpresa.active() && !qryEmpresa.isEmpty())
        campo(d, "UF").setAsString(campo(qryEmpresa, "UF").asString());
    poeInteiro(d, {"AMBIENTE"}, 1);
    poeInteiro(d, {"TIPO_EMISSAO"}, 4);
    poeInteiro(d, {"FORMAEMISSAO"}, 0);
    poeInteiro(d, {"MODELODF"}, 1);
    poeInteiro(d, {"VERSAODF", "VERSAONFE"}, 3);
    poeInteiro(d, {"VERSAOQRCODE"}, 2);
    poeInteiro(d, {"SSL_TIPO", "AGUARDAR", "TENTATIVAS"}, 5);
    poeTexto(d, {"CRYPTLIB"}, "3");
    poeTexto(d, {"HTTPLIB"}, "2");
    poeTexto(d, {"XMLSIGN"}, "4");
    poeTexto(d, {"FORMATOALERTA"}, "TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.");
    // These switches are stored as the texts "S" and "N", so a new one belongs in one of these two
    // lists and not among the integers.
    poeTexto(d, {"ATUALIZARXML", "RETIRARACENTOS", "AJUSTARAUTO", "PASTAMENSAL", "SEPARARPORCNPJ"}, "S");
    poeTexto(d, {"VISUALIZAERROSCHEMA", "SALVARGERAL", "VISUALIZAR", "SALVARSOAP", "SALVARARQUIVO", "LITERAL", "EMISSAOPATHNFE",
                 "SALVARPATHEVENTO", "SEPARARPORMODELO", "EMAILSSL", "FAZENTREGA"}, "N");
    poeInteiro(d, {"INTERVALO"}, 10);
    poeTexto(d, {"SERIE"}, "1");
    poeInteiro(d, {"SERIE_NFE", "CLIENTE_PADRAO", "VENDEDOR_PADRAO"}, 1);
    poeTexto(d, {"PESQUISA"}, "DESCRIÇÃO");
    const struct {
        const char *coluna, *pasta;
    } pastas[] = {{"PATHSALVAR", "NFCe/xml"}, {"PATHNFE", "NFCe/enviadas"}, {"PATHCAN", "NFCe/Cancelamento"},
                  {"PATHINUTI", "NFCe/Inutilizacao"}, {"PATHEVENTO", "NFCe/Evento"}, {"PATHPDF", "NFCe/PDF"},
                  {"PATHSALVARNFE", "NFE/Xml"},
                  {"PATHENVIADA_NFE", "NFE/enviadas"}, {"PATHCAN_NFE", "NFE/Cancelamento"},
                  {"PATHINUTI_NFE", "NFE/Inutilizacao"}, {"PATHEVENTO_NFE", "NFE/Evento"}, {"PATHCCE_NFE", "NFE/CCe"},
                  {"PATHPDF_NFE", "NFE/PDF"}};
    // The full path is stored in the row: PATHNFE becomes the program folder followed by
    // NFCe/enviadas. A program moved later keeps the old paths in rows already saved. Nothing here
    // creates the folders.
    for (const auto &p : pastas)
        campo(d, p.coluna).setAsString(base::pathJoin(base::programFolder(), QString::fromLatin1(p.pasta)));
    // The schemas the build installs, as the validator finds them when no folder is set.
    for (const char *coluna : {"PATHSCHEMAS", "PATHSCHEMAS_NFE"})
        campo(d, coluna).setAsString(dfe::TArquivosConf::PastaSchemasInstalada(QStringLiteral("NFe")));
}

} // namespace core
