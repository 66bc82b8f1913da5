// The service-taker screen.
#include "transport/Tomador.h"

#include "core/Dados.h"
#include "platform/dialogs/Dialogs.h"

namespace transport {

using namespace Qt::StringLiterals;

namespace {
// Gives the service-taker screen its definition, the starting values of a new row and its save
// check, on top of the family's shared rules. The list query has no company filter, although a new
// row records its company in FKEMPRESA. Both overrides replace the family's versions without
// calling them, so a rule added to the base confere or novaLinha does not reach the takers.
registry::Definicao definicaoTomador()
{
    registry::Definicao d;
    d.caption = u"Tomador de Serviço"_s;
    d.componente = u"frmTomador"_s;
    d.menu = u"MnTomador"_s;
    d.tabela = u"TOMADOR"_s;
    d.modelo = u"select * from tomador /*where*/"_s;
    d.colunas = {{u"CODIGO"_s, u"Código"_s, registry::Busca::Inicio, 80},
                 {u"RAZAO"_s, u"Tomador"_s, registry::Busca::Inicio, 420}};
    d.campoNome = u"RAZAO"_s;
    d.msgNome = u"Informe a Razão Social do Tomador !"_s;
    d.relatorio = u"RelTomador.fr3"_s;
    d.datasetRelatorio = u"frxDBTomador"_s;
    d.perguntaAoCancelar = u"Tem Certeza de que deseja sair do cadastro de Tomador?"_s;
    return d;
}
} // namespace

TfrmTomador::TfrmTomador(core::TDados &dados)
    : CadastroParte(dados, definicaoTomador(), {u"RAZAO"_s, u"TIPO"_s, u"MUNICIPIO"_s, u"CODMUN"_s},
                    RegraIE::ExcetoZeroOuVazio)
{
}

void TfrmTomador::novaLinha(db::Dataset &linha)
{
    // This local hides the inherited empresa() method, hence the this-> in the calls below.
    db::Query empresa(dados().Conexao);
    empresa.setSql(u"select ID_CIDADE, CIDADE, CEP from EMPRESA where CODIGO=:id"_s);
    empresa.paramByName(u"id"_s).setAsInteger(this->empresa());
    empresa.open();
    linha.fieldByName(u"TIPO"_s).setAsString(kJuridica);
    // Without a company row the city and CEP stay unset, but the kind of person and FKEMPRESA are
    // still filled.
    if (!empresa.isEmpty()) {
        linha.fieldByName(u"CODMUN"_s).setValue(empresa.fieldByName(u"ID_CIDADE"_s).value());
        registry::poeTexto(linha, u"MUNICIPIO"_s, empresa.fieldByName(u"CIDADE"_s).asString());
        linha.fieldByName(u"CEP"_s).setValue(empresa.fieldByName(u"CEP"_s).value());
    }
    linha.fieldByName(u"FKEMPRESA"_s).setAsInteger(this->empresa());
}

bool TfrmTomador::confere(db::Dataset &linha)
{
    if (falta(linha, u"RAZAO"_s, u"Informe a Razão Social do Tomador !"_s, u"Razão"_s) ||
        falta(linha, u"FANTASIA"_s, u"Informe a Fantasia do Tomador !"_s, u"Fantasia"_s))
        return false;
    // The CT-e OS names the city by the code chosen: the name follows it.
    nomeDaCidade(linha);
    // Set after the name checks, because a failing falta chooses its own control and returns
    // before this point.
    foco = u"F2 | CPF/CNPJ"_s;
    return documentosValidos(linha);
}

} // namespace transport
