<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>quorvel</name>
    <message>
        <source>Photo albums</source>
        <translation>Фотоальбомы</translation>
    </message>
    <message>
        <source>Photo with</source>
        <translation>Фотографии с пользователем</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>Заметки</translation>
    </message>
    <message>
        <source>Questions</source>
        <translation>Вопросы</translation>
    </message>
    <message>
        <source>Friends</source>
        <translation>Друзья</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Видеозаписи</translation>
    </message>
    <message>
        <source>Video with</source>
        <translation>Видео с пользователем</translation>
    </message>
    <message>
        <source>Music</source>
        <translation>Аудиозаписи</translation>
    </message>
    <message>
        <source>Applications</source>
        <translation>Приложения</translation>
    </message>
    <message>
        <source>Groups</source>
        <translation>Группы</translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation>&amp;Открыть</translation>
    </message>
    <message>
        <source>&amp;Preferences...</source>
        <translation>&amp;Настройки...</translation>
    </message>
    <message>
        <source>&amp;Exit</source>
        <translation>В&amp;ыход</translation>
    </message>
    <message>
        <source>Quorvel </source>
        <translation>Quorvel </translation>
    </message>
</context>
<context>
    <name>quorvelClass</name>
    <message>
        <source>User ID</source>
        <translation>ID пользователя</translation>
    </message>
    <message>
        <source>Insert user ID here</source>
        <translation>Вставьте сюда ID пользователя</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation>Свернуть</translation>
    </message>
    <message>
        <source>Close/Minimize</source>
        <translation>Закрыть/свернуть в трей</translation>
    </message>
    <message>
        <source>About</source>
        <translation>О программе</translation>
    </message>
    <message>
        <source>Add user to the favorite list</source>
        <translation>Добавить пользователя в избранное</translation>
    </message>
    <message>
        <source>Open/close user info window</source>
        <translation>Открыть/закрыть окно сведений о пользователе</translation>
    </message>
    <message>
        <source>Remove user from the favorite list</source>
        <translation>Убрать пользователя из избранного</translation>
    </message>
    <message>
        <source>№</source>
        <translation>№</translation>
    </message>
    <message>
        <source>ID</source>
        <translation>ID</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Имя</translation>
    </message>
    <message>
        <source>Change "links buttons" function</source>
        <translation>Переключить набор кнопок-ссылок</translation>
    </message>
    <message>
        <source>Clear favorite users list</source>
        <translation>Очистить список избранных</translation>
    </message>
    <message>
        <source>Load favorite users list</source>
        <translation>Загрузить список избранных</translation>
    </message>
    <message>
        <source>Save favorite users list</source>
        <translation>Сохранить список избранных</translation>
    </message>
    <message>
        <source>Move user's position up</source>
        <translation>Переместить пользователя выше</translation>
    </message>
    <message>
        <source>Move user's position down</source>
        <translation>Переместить пользователя ниже</translation>
    </message>
    <message>
        <source>Reload user info from the server</source>
        <translation>Заново загрузить сведения о пользователе с сервера</translation>
    </message>
    <message>
        <source>Get user online status</source>
        <translation>Узнать, в сети ли пользователь</translation>
    </message>
</context>
</TS>
