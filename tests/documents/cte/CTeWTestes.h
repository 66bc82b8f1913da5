// What the CT-e writer's tests share: a complement CT-e of layout 4.00 with every party, the
// writer's text and alerts, elements by name, and a state time zone fixed whatever the machine's.
#pragma once

#include "documents/cte/xml/CTeW.h"
#include "documents/dfe/FusoHorario.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace ctetestes {

inline const QString kCNPJEmitente = QStringLiteral("11222333000181");
inline const QString kCNPJRemetente = QStringLiteral("22333444000181");
inline const QString kCPFExpedidor = QStringLiteral("12345678909");
inline const QString kCNPJRecebedor = QStringLiteral("33444555000181");
inline const QString kCNPJDestinatario = QStringLiteral("44555666000181");
inline const QString kCNPJAutorizado = QStringLiteral("55666777000181");
inline const QString kCNPJRespTec = QStringLiteral("66777888000181");
inline const QString kCSRT = QStringLiteral("G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO");

// An address in the state and municipality given, in Brazil unless `pais` says otherwise.
void endereco(cte::TEndereco &e, int cMun, const QString &xMun, const QString &UF, int pais = 0);
// The complement CT-e (model 57, layout 4.00, homologation) of the issuer above: every party,
// one downloader, the technical responsible, one complemented key, one ICMS group (00).
void complemento(cte::TCTe &c);
// The ICMS situations the layout has a group for, each filled as its group needs.
struct TCasoICMS {
    const char *nome;
    dfe::TpcnCSTIcms situ;
};
const std::vector<TCasoICMS> &casosICMS();
void icms(cte::TCTe &c, dfe::TpcnCSTIcms situ);

inline QString alertas(const cte::TCTeW &w)
{
    return w.Gerador.ListaDeAlertas.join(u'\n');
}
inline const QString &escrito(const cte::TCTeW &w)
{
    return w.Gerador.ArquivoFormatoXML;
}
// The first element `tag` with its content, "" when absent.
QString elemento(const QString &xml, const QString &tag);
// The text of every element `tag`, in order.
QStringList textos(const QString &xml, const QString &tag);
// The names of the child elements of the first `grupo`, in order.
QStringList filhos(const QString &xml, const QString &grupo);
bool bemFormado(const QString &xml);

// The offsets of the states' own rule during a test, whatever the machine's zone.
class FusoDosEstados : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_fuso = dfe::TimeZoneConfNFe();
        dfe::TimeZoneConfNFe().ModoDeteccao = dfe::tzPCN;
    }
    void TearDown() override { dfe::TimeZoneConfNFe() = m_fuso; }

private:
    dfe::TTimeZoneConf m_fuso;
};

} // namespace ctetestes
