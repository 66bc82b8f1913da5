// The distribution request.
#include "documents/model/DistDFeInt.h"

#include "documents/dfe/Conversao.h"
#include "documents/dfe/FuncoesFiscais.h"
#include "platform/base/Clock.h"

using namespace dfe;

namespace docfiscal {

using namespace Qt::StringLiterals;

// Builds the distribution request as XML in Gerador, from the public fields and the tags fixed at
// construction. GerarXML empties the writer, writes the sender's data and then one query group: a
// filled NSU wins over an access key, and with neither it asks for what follows ultNSU. campoNSU
// writes the number in both NSU forms. Alerts only gather in a list, so the XML text is there even
// when the result is false.
TDistDFeInt::TDistDFeInt(const QString &versao, const QString &atributoNamespace, const QString &grupoMensagem,
                         const QString &grupoChave, const QString &tagChave, bool gravarCUFAutor)
    : m_versao(versao), m_namespace(atributoNamespace), m_grupoMensagem(grupoMensagem), m_grupoChave(grupoChave),
      m_tagChave(tagChave), m_gravarCUFAutor(gravarCUFAutor)
{
}

void TDistDFeInt::campoNSU(const QString &ID, const QString &TAG, const QString &valor, const QString &descricao)
{
    // An empty number becomes "0" and so fifteen zeros: a first request, with no ultNSU yet,
    // starts from the beginning.
    const QString numero = TrimFiscal(valor).isEmpty() ? u"0"_s : TrimFiscal(valor);
    if (!ValidarNumeros(numero) || numero.size() > 15) {
        // Written as given, so that the request is plainly wrong rather than a silent restart.
        Gerador.wCampo(tcStr, ID, TAG, 1, 15, 1, numero, descricao);
        Gerador.wAlerta(ID, TAG, descricao, u"Conteúdo inválido"_s);
        return;
    }
    // Shorter numbers are filled with zeros on the left: "123" becomes "000000000000123".
    Gerador.wCampo(tcStr, ID, TAG, 1, 15, 1, numero.rightJustified(15, u'0'), descricao);
}

bool TDistDFeInt::GerarXML()
{
    // Text and alerts are both cleared, so the object can be used again without an old alert
    // making the new result false.
    Gerador.ArquivoFormatoXML.clear();
    Gerador.ListaDeAlertas.clear();
    if (!m_grupoMensagem.isEmpty())
        Gerador.wGrupo(m_grupoMensagem);
    Gerador.wGrupo(u"distDFeInt "_s + m_namespace + u" versao=\""_s + m_versao + u'"');
    Gerador.wCampo(tcStr, u"A03"_s, u"tpAmb"_s, 1, 1, 1, TipoAmbienteToStr(tpAmb), u"Identificação do Ambiente"_s);
    if (m_gravarCUFAutor)
        Gerador.wCampo(tcInt, u"A04"_s, u"cUFAutor"_s, 2, 2, 0, cUFAutor, u"Sigla da UF"_s);
    Gerador.wCampoCNPJCPF(u"A05"_s, u"A06"_s, CNPJCPF);
    if (!TrimFiscal(NSU).isEmpty()) {
        Gerador.wGrupo(u"consNSU"_s);
        campoNSU(u"A10"_s, u"NSU"_s, NSU, u"NSU específico"_s);
        Gerador.wGrupo(u"/consNSU"_s);
    } else if (!TrimFiscal(Chave).isEmpty()) {
        Gerador.wGrupo(m_grupoChave);
        Gerador.wCampo(tcStr, u"A12"_s, m_tagChave, 44, 44, 1, Chave, u"Chave do DFe"_s);
        if (!ChaveAcessoValidaNFe(TrimFiscal(Chave)))
            Gerador.wAlerta(u"A12"_s, m_tagChave, u"Chave do DFe"_s, u"Chave do DFe inválida"_s);
        // The closing tag is made from the same member as the opening one, so the two match for
        // whatever group name was given.
        Gerador.wGrupo(u'/' + m_grupoChave);
    } else {
        Gerador.wGrupo(u"distNSU"_s);
        campoNSU(u"A08"_s, u"ultNSU"_s, ultNSU, u"Último NSU recebido pela Empresa"_s);
        Gerador.wGrupo(u"/distNSU"_s);
    }
    Gerador.wGrupo(u"/distDFeInt"_s);
    if (!m_grupoMensagem.isEmpty())
        Gerador.wGrupo(u'/' + m_grupoMensagem);
    return Gerador.ListaDeAlertas.isEmpty();
}

QString TDistDFeInt::ObterNomeArquivo() const
{
    return base::Clock::now().toString(u"yyyyMMddHHmmss"_s) + u"-con-dist-dfe.xml"_s;
}

} // namespace docfiscal
