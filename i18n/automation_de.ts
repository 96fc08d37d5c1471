<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>AC_t</name>
    <message>
        <source>N/A</source>
        <translation>Nicht verfügbar</translation>
    </message>
    <message>
        <source>Bang-Bang</source>
        <translation>Bang-Bang</translation>
    </message>
    <message>
        <source>PID</source>
        <translation>PID</translation>
    </message>
</context>
<context>
    <name>IfDIO</name>
    <message>
        <source>For more than %1 seconds </source>
        <translation>Für mehr als %1 Sekunden </translation>
    </message>
    <message>
        <source>Invalid type</source>
        <translation>Ungültiger Typ</translation>
    </message>
    <message>
        <source>more than</source>
        <translation>mehr als</translation>
    </message>
    <message>
        <source>less than</source>
        <translation>weniger als</translation>
    </message>
    <message>
        <source>on</source>
        <translation>ein</translation>
    </message>
    <message>
        <source>off</source>
        <translation>aus</translation>
    </message>
    <message>
        <source>Input %1 was %2 </source>
        <translation>Eingang %1 war %2 </translation>
    </message>
    <message>
        <source>Output %1 was %2 </source>
        <translation>Ausgang %1 war %2 </translation>
    </message>
    <message>
        <source>Temperature is %1 %2</source>
        <translation>Temperatur ist %1 %2</translation>
    </message>
    <message>
        <source>Humidity is %1 %2</source>
        <translation>Luftfeuchtigkeit ist %1 %2</translation>
    </message>
    <message>
        <source>Level meter is %1 %2</source>
        <translation>Füllstandsmesser ist %1 %2</translation>
    </message>
    <message>
        <source>Sensor %1</source>
        <translation>Sensor %1</translation>
    </message>
    <message>
        <source>%1 %2 is %3 %4</source>
        <translation>%1 %2 ist %3 %4</translation>
    </message>
    <message>
        <source>Internet is %1</source>
        <translation>Internet ist %1</translation>
    </message>
    <message>
        <source>connected</source>
        <translation>verbunden</translation>
    </message>
    <message>
        <source>not connected</source>
        <translation>nicht verbunden</translation>
    </message>
    <message>
        <source>Security mode is %1</source>
        <translation>Sicherheitsmodus ist %1</translation>
    </message>
    <message>
        <source>Security runtime is %1</source>
        <translation>Sicherheitslaufzeit ist %1</translation>
    </message>
</context>
<context>
    <name>IfIR</name>
    <message>
        <source>IR remote code #%1 received</source>
        <translation>IR-Fernbedienungscode #%1 empfangen</translation>
    </message>
    <message>
        <source>IR remote hash %1 received</source>
        <translation>IR-Fernbedienungs-Hash %1 empfangen</translation>
    </message>
</context>
<context>
    <name>IfRF</name>
    <message>
        <source>RF %1 triggered</source>
        <translation>RF %1 ausgelöst</translation>
    </message>
    <message>
        <source>RF remote code %1 received</source>
        <translation>RF-Fernbedienungscode %1 empfangen</translation>
    </message>
    <message>
        <source>RF RF trigger triggered</source>
        <translation>RF RF trigger ausgelöst</translation>
    </message>
</context>
<context>
    <name>IfTimeRange</name>
    <message>
        <source>Sat</source>
        <translation>Sa</translation>
    </message>
    <message>
        <source>Sun</source>
        <translation>So</translation>
    </message>
    <message>
        <source>Mon</source>
        <translation>Mo</translation>
    </message>
    <message>
        <source>Tue</source>
        <translation>Di</translation>
    </message>
    <message>
        <source>Wed</source>
        <translation>Mi</translation>
    </message>
    <message>
        <source>Thu</source>
        <translation>Do</translation>
    </message>
    <message>
        <source>Fri</source>
        <translation>Fr</translation>
    </message>
    <message>
        <source>Everyday</source>
        <translation>Täglich</translation>
    </message>
    <message>
        <source>Time is NOT between %1 and %2 on %3</source>
        <translation>Die Zeit liegt an %3 NICHT zwischen %1 und %2</translation>
    </message>
    <message>
        <source>Time is between %1 and %2 on %3</source>
        <translation>Die Zeit liegt an %3 zwischen %1 und %2</translation>
    </message>
</context>
<context>
    <name>ScheduleM</name>
    <message>
        <source>Sa</source>
        <translation>Sa</translation>
    </message>
    <message>
        <source>Su</source>
        <translation>So</translation>
    </message>
    <message>
        <source>Mo</source>
        <translation>Mo</translation>
    </message>
    <message>
        <source>Tu</source>
        <translation>Di</translation>
    </message>
    <message>
        <source>We</source>
        <translation>Mi</translation>
    </message>
    <message>
        <source>Th</source>
        <translation>Do</translation>
    </message>
    <message>
        <source>Fr</source>
        <translation>Fr</translation>
    </message>
    <message>
        <source>Select days</source>
        <translation>Tage auswählen</translation>
    </message>
    <message>
        <source>Select times</source>
        <translation>Zeiten auswählen</translation>
    </message>
    <message>
        <source>1 day</source>
        <translation>1 Tag</translation>
    </message>
    <message>
        <source>%1 days</source>
        <translation>%1 Tage</translation>
    </message>
    <message>
        <source>1 hour</source>
        <translation>1 Stunde</translation>
    </message>
    <message>
        <source>%1 hours</source>
        <translation>%1 Stunden</translation>
    </message>
    <message>
        <source>1 minute</source>
        <translation>1 Minute</translation>
    </message>
    <message>
        <source>%1 minutes</source>
        <translation>%1 Minuten</translation>
    </message>
    <message>
        <source>1 second</source>
        <translation>1 Sekunde</translation>
    </message>
    <message>
        <source>%1 seconds</source>
        <translation>%1 Sekunden</translation>
    </message>
    <message>
        <source> and </source>
        <translation> und </translation>
    </message>
</context>
<context>
    <name>ThenBase</name>
    <message>
        <source>Auto message</source>
        <translation>Automatische Nachricht</translation>
    </message>
</context>
<context>
    <name>ThenCall</name>
    <message>
        <source>Keep connected</source>
        <translation>Verbunden lassen</translation>
    </message>
    <message>
        <source>Missed call alert</source>
        <translation>Hinweis-Anruf (verpasst)</translation>
    </message>
    <message>
        <source>Call %1</source>
        <translation>%1 anrufen</translation>
    </message>
</context>
<context>
    <name>ThenCloudSms</name>
    <message>
        <source>Cloud SMS</source>
        <translation>Cloud-SMS</translation>
    </message>
</context>
<context>
    <name>ThenDelay</name>
    <message>
        <source>Wait for %1 seconds</source>
        <translation>%1 Sekunden warten</translation>
    </message>
</context>
<context>
    <name>ThenIRSend</name>
    <message>
        <source>Send IR code %1</source>
        <translation>IR-Code %1 senden</translation>
    </message>
</context>
<context>
    <name>ThenNotify</name>
    <message>
        <source>Send notification</source>
        <translation>Benachrichtigung senden</translation>
    </message>
</context>
<context>
    <name>ThenScene</name>
    <message>
        <source>Scenario %1</source>
        <translation>Szenario %1</translation>
    </message>
    <message>
        <source>Run scenario %1</source>
        <translation>Szenario %1 ausführen</translation>
    </message>
</context>
<context>
    <name>ThenSched</name>
    <message>
        <source>Schedule %1</source>
        <translation>Zeitplan %1</translation>
    </message>
    <message>
        <source>Run schedule %1</source>
        <translation>Zeitplan %1 ausführen</translation>
    </message>
</context>
<context>
    <name>ThenSecurityState</name>
    <message>
        <source>Security</source>
        <translation>Sicherheit</translation>
    </message>
</context>
<context>
    <name>ThenSms</name>
    <message>
        <source>Send SMS to %1</source>
        <translation>SMS an %1 senden</translation>
    </message>
</context>
<context>
    <name>ThenSwitch</name>
    <message>
        <source>Output</source>
        <translation>Ausgang</translation>
    </message>
    <message>
        <source>Output %1</source>
        <translation>Ausgang %1</translation>
    </message>
    <message>
        <source>Toggle output %1</source>
        <translation>Ausgang %1 umschalten</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>On</source>
        <translation>Ein</translation>
    </message>
    <message>
        <source>Turn output %1 %2</source>
        <translation>Ausgang %1 %2 schalten</translation>
    </message>
    <message>
        <source>for %1 seconds</source>
        <translation>für %1 Sekunden</translation>
    </message>
    <message>
        <source>after %1 seconds delay</source>
        <translation>nach %1 Sekunden Verzögerung</translation>
    </message>
</context>
<context>
    <name>ZoneM</name>
    <message>
        <source>On</source>
        <translation>Ein</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>%1 min %2</source>
        <translation>%1 Min. %2</translation>
    </message>
    <message>
        <source>After %1, %2 %3</source>
        <translation>Nach %1, %2 %3</translation>
    </message>
</context>
</TS>
