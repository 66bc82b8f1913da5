// The party family's rules, and the sender screen.
#include "transport/Remetente.h"

#include "core/Dados.h"
#include "platform/dialogs/Dialogs.h"
#include "registry/ValidaDocumento.h"

namespace transport {

using namespace Qt::StringLiterals;
using registry::Documento;
using registry::poeTexto;
using registry::semPontuacao;

// Holds the editing, look-up and save rules that the party screens share, and the sender's own
// definition. Column names come from m_colunas, so the same code serves tables laid out
// differently. On save, confere fills in the city name, then runs the required-field checks and
// documentosValidos in a fixed order; the first failure shows its message, leaves in foco the
// control to return to and refuses the row. The two look-ups write straight into the row being
// edited and do nothing outside editing.
const QString CadastroParte::kFisica = u"FÍSICA"_s;
const QString CadastroParte::kJuridica = u"JURÍDICA"_s;

namespace {
// Compared with the stored text as it stands, punctuation included: eleven bare zeros would not
// match and would go to the validator.
const QString kCpfZero = u"000.000.000-00"_s;
const QString kCnpjZero = u"00.000.000/0000-00"_s;

QString texto(db::Dataset &linha, const QString &coluna)
{
    return linha.fieldByName(coluna).asString();
}
} // namespace

// Bases are built in the order the class lists them, so ListaParte must stay ahead of
// registry::Cadastro, which receives qryLista here.
CadastroParte::CadastroParte(core::TDados &dados, registry::Definicao definicao, ColunasParte colunas, RegraIE regraIE)
    : ListaParte(dados.Conexao), registry::Cadastro(dados, qryLista, std::move(definicao)), m_colunas(std::move(colunas)),
      m_regraIE(regraIE)
{
}

QString CadastroParte::mascaraDocumento() const
{
    // Every kind other than JURÍDICA, an empty one included, gets the CPF mask.
    return texto(lista(), m_colunas.pessoa) == kJuridica ? u"##.###.###/####-##;1;"_s : u"###.###.###-##;1;"_s;
}

// True means the field is missing, the reverse of confere's result. Text made only of spaces
// counts as missing. Callers chain the calls with ||, so the user sees one message at a time.
bool CadastroParte::falta(db::Dataset &linha, const QString &coluna, const QString &mensagem, const QString &controle)
{
    if (!texto(linha, coluna).trimmed().isEmpty())
        return false;
    ui::dialogs().information(mensagem);
    foco = controle;
    return true;
}

bool CadastroParte::documentosValidos(db::Dataset &linha)
{
    const QString pessoa = texto(linha, m_colunas.pessoa);
    const QString documento = texto(linha, u"CNPJ"_s);
    const QString ie = texto(linha, u"IE"_s).trimmed();
    QString erro;
    // The zero exemption belongs to its own kind: 000.000.000-00 passes for FÍSICA, but under
    // JURÍDICA the same text is validated as a CNPJ.
    if (pessoa == kFisica && documento != kCpfZero)
        erro = registry::validaDocumento(Documento::CPF, documento);
    else if (pessoa == kJuridica && documento != kCnpjZero)
        erro = registry::validaDocumento(Documento::CNPJ, documento);
    // With an empty IE, ExcetoZero gives true and the validator runs, while ExcetoZeroOuVazio
    // gives false and it is skipped; "0" gives false under both rules.
    const bool confereIE = ie != u"0"_s && !(m_regraIE == RegraIE::ExcetoZeroOuVazio && ie.isEmpty());
    // Runs only when the CPF/CNPJ check left no error, so erro keeps the first problem found. The
    // UF goes along because the IE is checked for that state.
    if (erro.isEmpty() && pessoa == kJuridica && confereIE)
        erro = registry::validaDocumento(Documento::IE, ie, texto(linha, u"UF"_s));
    if (erro.isEmpty())
        return true;
    // The row stays on the record page with everything typed.
    ui::dialogs().error(erro);
    return false;
}

void CadastroParte::nomeDaCidade(db::Dataset &linha)
{
    // This query belongs to TDados, not to the screen: it is opened on first need and left open,
    // and locate moves its current row.
    db::Query &cidades = dados().qryCidade;
    if (!cidades.active())
        cidades.open();
    const QVariant codigo = linha.fieldByName(m_colunas.codCidade).value();
    // A null or unknown code leaves the typed city name untouched.
    if (!codigo.isNull() && cidades.locate(u"CODIGO"_s, codigo))
        poeTexto(linha, m_colunas.cidade, cidades.fieldByName(u"DESCRICAO"_s).asString());
}

bool CadastroParte::confere(db::Dataset &linha)
{
    // Default focus for a document refusal, since documentosValidos sets none; falta replaces it
    // when a field is missing.
    foco = u"F2 | CPF/CNPJ"_s;
    // Must precede the city check below, so that a chosen code can supply a name that was left
    // empty.
    nomeDaCidade(linha);
    if (linha.fieldByName(m_colunas.pessoa).isNull() || texto(linha, m_colunas.pessoa).isEmpty()) {
        ui::dialogs().information(u"Digite o Tipo de Pessoa!"_s);
        foco = u"Pessoa"_s;
        return false;
    }
    if (falta(linha, u"CNPJ"_s, u"Digite CNPJ!"_s, u"F2 | CPF/CNPJ"_s) ||
        falta(linha, m_colunas.nome, u"Digite NOME!"_s, u"Nome / Proprietário"_s))
        return false;
    if (!documentosValidos(linha))
        return false;
    return !(falta(linha, u"ENDERECO"_s, u"Digite ENDEREÇO!"_s, u"Endereço"_s) ||
             falta(linha, u"BAIRRO"_s, u"Digite BAIRRO!"_s, u"Bairro"_s) ||
             falta(linha, m_colunas.cidade, u"Digite MUNICIPIO!"_s, u"Cidade"_s) ||
             falta(linha, u"UF"_s, u"Digite UF!"_s, u"UF"_s));
}

void CadastroParte::btnCEPClick(const QString &cep)
{
    if (!editando())
        return;
    const auto enderecos = rotinas.BuscaCEP(net::WebServiceCep::RepublicaVirtual, cep);
    if (!enderecos || enderecos->isEmpty())
        return;
    // Only the first address returned is used.
    const net::EnderecoCep &e = enderecos->first();
    db::Dataset &linha = lista();
    poeTexto(linha, u"ENDERECO"_s, e.enderecoCompleto());
    poeTexto(linha, u"BAIRRO"_s, e.bairro);
    poeTexto(linha, m_colunas.cidade, e.municipio);
    poeTexto(linha, u"UF"_s, e.uf);
    // The service's IBGE code is kept; the local table's name match only stands in when the
    // service gave none, since any spelling difference would turn a good code into 0.
    bool ok = false;
    // A text such as "3550308" gives ok and a positive number and is stored; an empty one fails
    // the conversion and leads to the search by name. That search reads city and UF back from the
    // row, so both must be written before it.
    const int ibge = e.ibge.trimmed().toInt(&ok);
    linha.fieldByName(m_colunas.codCidade)
        .setAsInteger(ok && ibge > 0 ? ibge : dados().BuscaCodigoIbge(texto(linha, m_colunas.cidade), texto(linha, u"UF"_s)));
}

void CadastroParte::btnCNPJClick()
{
    if (!editando())
        return;
    db::Dataset &linha = lista();
    if (texto(linha, m_colunas.pessoa) != kJuridica) {
        ui::dialogs().information(u"Não é possivel buscar informações de pessoas físicas!"_s);
        return;
    }
    // The result object is a member reused by every look-up, so data of the previous company must
    // not linger in it.
    rotinas.Pessoa.Clear();
    // A failed lookup was told to the user and leaves the row as it was.
    if (!rotinas.BuscaCNPJ(semPontuacao(texto(linha, u"CNPJ"_s))))
        return;
    const registry::TPessoa &p = rotinas.Pessoa;
    poeTexto(linha, m_colunas.nome, p.razao);
    // The column is tested first because this method serves the whole family and a member's table
    // may lack it. A company without a trade name gets its legal name there.
    if (linha.fieldIndex(u"FANTASIA"_s) >= 0)
        poeTexto(linha, u"FANTASIA"_s, p.fantasia.isEmpty() ? p.razao : p.fantasia);
    poeTexto(linha, u"ENDERECO"_s, p.logradouro);
    poeTexto(linha, u"NUMERO"_s, p.numero);
    poeTexto(linha, u"BAIRRO"_s, p.bairro);
    poeTexto(linha, m_colunas.cidade, p.municipio);
    poeTexto(linha, u"UF"_s, p.uf);
    poeTexto(linha, u"CEP"_s, semPontuacao(p.cep));
    // Reads the city and UF just written above, so it has to stay after them.
    linha.fieldByName(m_colunas.codCidade)
        .setAsInteger(dados().BuscaCodigoIbge(texto(linha, m_colunas.cidade), texto(linha, u"UF"_s)));
}

namespace {
registry::Definicao definicaoRemetente()
{
    registry::Definicao d;
    d.caption = u"Remetente"_s;
    d.componente = u"frmRemetente"_s;
    d.menu = u"MnRemetente"_s;
    d.tabela = u"CTE_REMETENTE"_s;
    // The company filter goes with porEmpresa below; novaLinha fills the same FK_EMPRESA column,
    // so a new row belongs to the list that created it.
    d.modelo = u"SELECT * FROM CTE_REMETENTE where FK_EMPRESA=:id /*where*/"_s;
    d.porEmpresa = true;
    d.colunas = {{u"CODIGO"_s, u"Código"_s, registry::Busca::Codigo, 80},
                 {u"NOME"_s, u"Nome"_s, registry::Busca::Inicio, 420}};
    d.campoNome = u"NOME"_s;
    d.msgNome = u"Digite NOME!"_s;
    d.relatorio = u"RelRemetente.fr3"_s;
    d.datasetRelatorio = u"frxDBRemetente"_s;
    d.perguntaAoCancelar = u"Tem Certeza de que deseja sair do cadastro de Remetente?"_s;
    return d;
}
} // namespace

// The column names are matched to ColunasParte by position: nome, pessoa, cidade, codCidade. All
// four are strings, so a swapped pair would still compile.
TfrmRemetente::TfrmRemetente(core::TDados &dados)
    : CadastroParte(dados, definicaoRemetente(), {u"NOME"_s, u"PESSOA"_s, u"CIDADE"_s, u"ID_CIDADE"_s}, RegraIE::ExcetoZero)
{
}

// Serves members whose table has these three columns; one with other names overrides it whole, as
// the takers do.
void CadastroParte::novaLinha(db::Dataset &linha)
{
    linha.fieldByName(u"ATIVO"_s).setAsInteger(1);
    linha.fieldByName(u"FK_EMPRESA"_s).setAsInteger(empresa());
    linha.fieldByName(u"FK_USUARIO"_s).setAsInteger(dados().idUsuario);
}

} // namespace transport
