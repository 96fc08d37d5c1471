<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>dLocalPassword</name>
    <message>
        <source>Local password</source>
        <translation>Lokales Passwort</translation>
    </message>
    <message>
        <source>Enter the local password for %1.</source>
        <translation>Geben Sie das lokale Passwort für %1 ein.</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>Show password</source>
        <translation>Passwort anzeigen</translation>
    </message>
    <message>
        <source>Hide password</source>
        <translation>Passwort verbergen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Unlock</source>
        <translation>Entsperren</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Erneut versuchen</translation>
    </message>
    <message>
        <source>Local password accepted for %1</source>
        <translation>Lokales Passwort für %1 akzeptiert</translation>
    </message>
    <message>
        <source>Wrong local password for %1</source>
        <translation>Falsches lokales Passwort für %1</translation>
    </message>
    <message>
        <source>Could not check local password for %1</source>
        <translation>Lokales Passwort für %1 konnte nicht geprüft werden</translation>
    </message>
    <message>
        <source>Password is too long.</source>
        <translation>Das Passwort ist zu lang.</translation>
    </message>
    <message>
        <source>Wrong password. Try again or cancel.</source>
        <translation>Falsches Passwort. Versuchen Sie es erneut oder brechen Sie ab.</translation>
    </message>
    <message>
        <source>Could not check password. Try again or cancel.</source>
        <translation>Passwort konnte nicht geprüft werden. Versuchen Sie es erneut oder brechen Sie ab.</translation>
    </message>
</context>
</TS>
