// The CT-e documents the content tests build: a normal road CT-e by layout, each modal's group,
// a CT-e OS, a GTV-e, a simplified CT-e and a full substitute CT-e, all of the issuer of the
// complement fixture, and the fixture that writes one and keeps its alerts.
#pragma once

#include "CTeWTestes.h"

#include <functional>

namespace ctetestes {

base::Currency moeda(const char *texto);
// A valid access key of that model and number, issued by `cnpj`.
QString chave(int modelo, int numero, const QString &cnpj = kCNPJRemetente);
// A schema file of layout 4.00.
QString esquema(const QString &nome);
// The taker of the CT-e OS and of the simplified CT-e.
void tomador(cte::TCTe &c);
// A normal road CT-e of layout `versao`: the complement fixture turned into a normal one with
// cargo, one NF-e carried with a cargo unit and a collection order.
void normal(cte::TCTe &c, double versao = 4);
void aereo(cte::TAereo &a);
void aquaviario(cte::TAquav &a);
enum class Modal { Rodo, Aereo, Aquav, Ferrov, Duto, Multimodal };
// The CT-e's modal and the group of that modal filled.
void modal(cte::TCTe &c, Modal m);
// A CT-e OS of passengers by road (rodoOS) or of value transport (without a modal group).
void cteOS(cte::TCTe &c, bool valores);
void gtve(cte::TCTe &c);
// A simplified CT-e with two legs, each with its component; the first carries an NF-e, the second
// follows an earlier CT-e.
void simplificado(cte::TCTe &c, dfe::TpcteModal m = dfe::mdRodoviario);
// A substitute CT-e carrying paper invoices in a transport unit, after earlier paper and electronic
// documents, with new vehicles and billing.
void substitutoCompleto(cte::TCTe &c);

class CTeWConteudo : public FusoDosEstados {
protected:
    QString gerar(cte::TCTe &c)
    {
        cte::TCTeW w(c);
        w.GerarXml();
        m_alertas = alertas(w);
        return escrito(w);
    }
    QString m_alertas;
};

} // namespace ctetestes
