#!/usr/bin/env python3
"""Reads one e-mail with Python's own MIME parser and prints what it found as JSON.

The mail tests compare this with what they sent, so that the message is judged by a reader
that shares no code with the writer. Binary contents go out in base64.
"""
import base64
import email
import email.policy
import email.utils
import json
import sys


def addresses(msg, field):
    header = msg[field]
    if header is None:
        return None
    if not hasattr(header, "addresses"):  # a field the parser does not know as an address list
        return [{"name": n, "address": a} for n, a in email.utils.getaddresses([str(header)])]
    return [{"name": a.display_name, "address": a.addr_spec} for a in header.addresses]


def content(part):
    return base64.b64encode(part.get_payload(decode=True) or b"").decode("ascii")


def main():
    raw = open(sys.argv[1], "rb").read()
    msg = email.message_from_bytes(raw, policy=email.policy.default)
    out = {
        "subject": str(msg["subject"]) if msg["subject"] is not None else None,
        "from": addresses(msg, "from"),
        "to": addresses(msg, "to"),
        "cc": addresses(msg, "cc"),
        "replyTo": addresses(msg, "reply-to"),
        "bccHeader": "bcc" in msg,
        "date": msg["date"].datetime.isoformat() if msg["date"] is not None else None,
        "messageId": str(msg["message-id"] or ""),
        "dispositionNotificationTo": addresses(msg, "disposition-notification-to"),
        "xPriority": str(msg["x-priority"] or ""),
        "importance": str(msg["importance"] or ""),
        "structure": [part.get_content_type() for part in msg.walk()],
        "text": None,
        "html": None,
        "attachments": [],
        "defects": [],
        "longestLine": max(len(line) for line in raw.split(b"\r\n")),
        "bareLineFeeds": raw.replace(b"\r\n", b"").count(b"\n"),
    }
    for part in msg.walk():
        out["defects"] += [type(d).__name__ for d in part.defects]
        if part.is_multipart():
            continue
        disposition = part.get_content_disposition()
        if disposition in ("attachment", "inline") and part.get_filename() is not None:
            out["attachments"].append({
                "fileName": part.get_filename(),
                "contentType": part.get_content_type(),
                "disposition": disposition,
                "description": str(part["content-description"] or ""),
                "data": content(part),
            })
        elif part.get_content_type() == "text/plain":
            out["text"] = content(part)
        elif part.get_content_type() == "text/html":
            out["html"] = content(part)
    json.dump(out, sys.stdout)


if __name__ == "__main__":
    main()
