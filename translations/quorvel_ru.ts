<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>quorvel</name>
    <message>
        <source>Photo albums</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Photo with</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Notes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Questions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Friends</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Video</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Video with</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Music</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Applications</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Groups</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Preferences...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Exit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quorvel </source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>quorvelClass</name>
    <message>
        <source>User ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Insert user ID here</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close/Minimize</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add user to the favorite list</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open/close user info window</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove user from the favorite list</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>№</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change &quot;links buttons&quot; function</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear favorite users list</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Load favorite users list</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save favorite users list</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move user&apos;s position up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move user&apos;s position down</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reload user info from the server</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Get user online status</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
